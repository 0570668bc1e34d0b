#pragma once
// Timings the robot's parts share when they play its clips on the animation controller.
#include "core/types.h"

namespace robot_clips {

// The idle pose plays slowly.
inline constexpr f32 kIdleSpeed = 0.25f;
// A transition time that selects the track's own.
inline constexpr f32 kDefaultBlend = -1.0f;
// An arm blends back to the idle pose over this time.
inline constexpr f32 kArmBlend = 0.5f;
// A track is faded out over this time when its clip is done.
inline constexpr f32 kTrackFade = 0.51f;
// The fade into and out of a landing.
inline constexpr f32 kLandingFade = 0.05f;

} // namespace robot_clips
