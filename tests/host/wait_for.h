#pragma once

#include <functional>

namespace murivane::testing {

// Polls until `done` holds or `ms` have passed; whether it held.
bool waitFor(const std::function<bool()>& done, int ms);

}  // namespace murivane::testing
