/*
 * Turns a fence box into a flat section and tests one step of a body against it. FenceSectionOf
 * drops the axis's height and scales it to length 1. HoldAtFence measures the step's start and end
 * across the section's line, and returns the place beside the face the body came from when the
 * step reaches that face within the section's ends.
 */
#include "PhysX/fence_hold.h"

#include <cmath>

FenceSection FenceSectionOf(const Vector& position, const Vector& axis, const Vector& halfExtents) {
    FenceSection section;
    section.centre = position;
    const f32 flat = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    // A vertical or zero axis leaves the default along of +x.
    if (flat > 1e-6f) {
        section.along = Vector(axis.x / flat, 0.0f, axis.z / flat);
    }
    section.half_length = std::fabs(halfExtents.x);
    section.half_thickness = std::fabs(halfExtents.z);
    return section;
}

std::optional<FenceHold> HoldAtFence(const FenceSection& section, const Vector& from,
                                     const Vector& to, f32 reach) {
    const Vector normal(-section.along.z, 0.0f, section.along.x);
    const f32 before = (from - section.centre).Dot(normal);
    const f32 after = (to - section.centre).Dot(normal);
    const f32 thickness = section.half_thickness;
    // The negated test also rejects a NaN start, so a start inside the thickness, or a place that
    // is not finite, gets no hold.
    if (!(std::fabs(before) >= thickness) || !std::isfinite(after)) {
        return std::nullopt;
    }
    const f32 side = before > 0.0f ? 1.0f : -1.0f;
    // Still short of the section's face on its own side.
    if (after * side >= thickness) {
        return std::nullopt;
    }
    // Where the path meets that face; beyond the section's ends (and its reach) it passes.
    const f32 t = (before - side * thickness) / (before - after);
    const Vector meets = from + (to - from) * t;
    if (std::fabs((meets - section.centre).Dot(section.along)) > section.half_length + reach) {
        return std::nullopt;
    }
    FenceHold hold;
    hold.inward = normal * side;
    // Pushes `to` along inward until it lies thickness + reach from the line. With thickness 1,
    // reach 2, after -3 and side +1, the offset is 6 and the body ends 3 from the line.
    hold.place = to + hold.inward * (thickness + reach - after * side);
    return hold;
}
