#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_system.h"

namespace murivane::testing {

// A host's files written at offsets out of order (the last piece first, across the host's
// write pieces) hold each piece at its place; created again, a file starts empty; a file in a
// missing folder cannot be created.
inline void expectOffsetWritesInPlace(FileSystem& files) {
  std::vector<std::uint8_t> content((std::size_t{2} << 20) + 7);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i % 251);
  const std::span<const std::uint8_t> all(content);
  auto file = files.createFile("out.bmp");
  file->writeAt(1 << 20, all.subspan(1 << 20));
  file->writeAt(54, all.subspan(54, (1 << 20) - 54));
  file->writeAt(0, all.first(54));
  file->close();
  EXPECT_EQ(files.readFile("out.bmp", content.size()), content);
  files.createFile("out.bmp")->close();
  EXPECT_TRUE(files.readFile("out.bmp", 1).empty());
  EXPECT_THROW(files.createFile(std::string("missing") + files.separator() + "out.bmp"),
               FileCreateError);
}

}  // namespace murivane::testing
