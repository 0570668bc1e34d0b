#pragma once
// The fence a level script lays along the level's edge ("GateBlockerFence" sections) holds the
// robot from both sides, whatever flings it: a strike, a thrown body or a blast may carry the
// robot up to a section, never over or through it. A section's box alone stops a robot that
// walks into it; one flung high over it, or fast through it, is held back here after the step.
#include <optional>

#include "core/types.h"
#include "core/vector.h"

// One straight section on the ground plane: its middle line runs half_length each way of
// centre along `along` (horizontal, of length 1), and it is half_thickness thick each side of
// that line. Its height does not count: the robot may not pass over it either.
struct FenceSection {
    Vector centre{0.0f, 0.0f, 0.0f};
    Vector along{1.0f, 0.0f, 0.0f};
    f32 half_length = 0.0f;
    f32 half_thickness = 0.0f;
};

// The section of a fence box centred at that place whose own x axis (its length) points along
// axis, of those half extents (its length along its own x, its thickness along its own z).
FenceSection FenceSectionOf(const Vector& position, const Vector& axis, const Vector& halfExtents);

struct FenceHold {
    // Where the body stands instead: beside the section, on the side it came from.
    Vector place{0.0f, 0.0f, 0.0f};
    // Horizontal, of length 1, pointing from the section's line to that side.
    Vector inward{0.0f, 0.0f, 0.0f};
};

// A body whose sides lie at most reach from its centre (horizontally) was carried by a step
// from `from` to `to`. Nothing when it stays on its side of the section, or passes beyond the
// section's ends; otherwise the place reach clear of the section's face on the side it came
// from (its height and its place along the section kept). A body that started inside the
// section itself has no side and is left to the contacts.
std::optional<FenceHold> HoldAtFence(const FenceSection& section, const Vector& from,
                                     const Vector& to, f32 reach);
