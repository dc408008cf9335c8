#pragma once

#include <string_view>

namespace murivane {

// The one order of picture names, used by the catalogue's sorted mode and by the folder
// change check alike, so that an unchanged folder compares equal: letters compare without
// regard to case; names equal apart from case are then ordered by their bytes, so the order is
// total and the same on every host.
bool nameLess(std::string_view a, std::string_view b);

}  // namespace murivane
