#include "core/collation.h"

#include <algorithm>

namespace murivane {
namespace {

// Letters fold to lower case, so "_" and the other signs between "Z" and "a" sort before the
// letters, as a desktop's list order puts them.
unsigned char folded(char c) {
  return static_cast<unsigned char>(foldCase(c));
}

}  // namespace

bool nameLess(std::string_view a, std::string_view b) {
  const auto [endA, endB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return folded(x) == folded(y); });
  if (endA != a.end() && endB != b.end()) return folded(*endA) < folded(*endB);
  if (endA != a.end() || endB != b.end()) return endA == a.end();  // a prefix comes first
  // Equal apart from case: the bytes decide, upper case first.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace murivane
