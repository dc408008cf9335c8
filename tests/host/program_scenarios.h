#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/host/program_driver.h"

namespace murivane::testing {

// One end-to-end scenario, the same on every backend: what the user does with the program and
// what must follow. It asserts with GoogleTest, as a test's body does.
struct ProgramScenario {
  std::string name;
  void (*run)(ProgramDriver& program);
};

// A parameterised test prints its scenario by name.
inline void PrintTo(const ProgramScenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

// The scenarios every backend's end-to-end tier runs through its own driver.
const std::vector<ProgramScenario>& programScenarios();

}  // namespace murivane::testing
