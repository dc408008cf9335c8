#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/design.h"

namespace murivane {

// Whether a control shows its hint: its own ShowHint, or its window's, which every control of
// the window inherits.
inline bool showsHint(const WindowDesign& window, const ControlDesign& control) {
  return control.showHint || window.showHint;
}

// A window's controls by their design names, as every backend keeps them. `Native` is the
// backend's common base of its controls; the table does not own them.
template <class Native>
class ControlTable {
 public:
  // A second control of one name is a fault of the design: std::logic_error.
  void add(const std::string& name, Native* control) {
    if (!byName_.emplace(name, control).second)
      throw std::logic_error("two controls named " + name);
  }
  // The control of that name, or null.
  Native* at(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
  }
  // The control of that name as the kind asked for; std::logic_error when there is none.
  template <class Control>
  Control& find(std::string_view name) const {
    Control* control = dynamic_cast<Control*>(at(name));
    if (!control) throw std::logic_error("no control of that kind named " + std::string(name));
    return *control;
  }

 private:
  std::map<std::string, Native*, std::less<>> byName_;
};

// Builds a window's controls from its design, in the design's order: `make(control, showsHint)`
// makes the backend's control and returns it; each is filed under its name.
template <class Native, class Make>
void buildControls(const WindowDesign& design, ControlTable<Native>& table, Make make) {
  for (const ControlDesign& control : design.controls)
    table.add(control.name, make(control, showsHint(design, control)));
}

}  // namespace murivane
