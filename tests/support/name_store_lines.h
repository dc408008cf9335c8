#pragma once

#include <string>
#include <vector>

#include "catalogue/name_store.h"
#include "platform/controls.h"

namespace murivane::testing {

// A store's entries as values, to compare with a table of expected lines.
inline std::vector<CheckListLine> linesOf(const NameStore& store) {
  std::vector<CheckListLine> lines;
  for (int i = 0; i < store.count(); ++i)
    lines.push_back({std::string(store.name(i)), store.marked(i)});
  return lines;
}

inline NameStore storeOf(const std::vector<CheckListLine>& lines) {
  NameStore store;
  for (const CheckListLine& line : lines) store.append(line.text, line.checked);
  return store;
}

}  // namespace murivane::testing
