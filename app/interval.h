#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace murivane {

// The interval in seconds that the arrow pair allows: five seconds to nine hours.
inline constexpr std::int32_t kMinInterval = 5;
inline constexpr std::int32_t kMaxInterval = 32400;

// The integer value of Label1's text, the interval's only store. Error "'<text>' is not a
// valid integer value" when the text is no 32-bit decimal integer.
std::int32_t intervalValue(std::string_view labelText);

// The arrow pair's hint for a position: "1 Min's 30 Sec's" for 90, empty at 60 or below.
std::string intervalHint(std::int32_t position);

}  // namespace murivane
