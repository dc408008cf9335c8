#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace murivane::testing {

// The folder of the GIF fixtures (tests/fixtures/gif), and a file in it, joined with the
// host's separator.
inline std::string gifFixtures() {
  return (std::filesystem::path(MURIVANE_FIXTURES) / "gif").string();
}
inline std::string gifFixture(std::string_view name) {
  return (std::filesystem::path(MURIVANE_FIXTURES) / "gif" / name).string();
}

}  // namespace murivane::testing
