#pragma once

#include <string_view>

namespace murivane {

// The one order of picture names, used by the catalogue's sorted mode and by the folder
// change check alike, so that an unchanged folder compares equal: letters compare without
// regard to case; names equal apart from case are then ordered by their bytes, so the order is
// total and the same on every host.
bool nameLess(std::string_view a, std::string_view b);

// The one case folding of names and masks: A to Z become a to z, every other byte stays, so
// names in any encoding pass unchanged.
constexpr char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace murivane
