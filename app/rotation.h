#pragma once

#include <cstddef>
#include <cstdint>

namespace murivane {

// Timer1 stands at this interval while the rotation is stopped; a tick that finds it there is
// the first after "Start".
inline constexpr std::uint32_t kFirstTickMs = 10;

// The longest name the wallpaper call takes (its buffer holds 255 characters and an end).
inline constexpr std::size_t kMaxWallpaperName = 255;

// The timer interval for an interval in seconds. An edited settings file can hold any value;
// what reaches the timer is kept to 5 .. 32400 seconds, so it never wraps around and never
// equals the first-tick marker.
std::uint32_t rotationIntervalMs(std::int32_t seconds);

}  // namespace murivane
