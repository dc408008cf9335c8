// What Murivane.exe's header and manifest ask of Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace murivane {
namespace {

// Reads the built program from disk twice: first as raw bytes, to check flag bits in its PE
// headers, then as a data-only module, to look for the long path setting in its manifest.
TEST(ProgramHeader, TheProgramTakesLargeAddressesRemoteSessionsAndLongPaths) {
  std::ifstream in(MURIVANE_WIN32_PROGRAM, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  // The offset of the NT headers comes from the file itself, so it is held against the image's
  // size before anything is read through it.
  ASSERT_LE(static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32), image.size());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
  EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
  EXPECT_TRUE(nt->OptionalHeader.DllCharacteristics &
              IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE);

  // Loaded as a data file, the program gives up its resources without any of its code being run.
  HMODULE program = LoadLibraryExA(MURIVANE_WIN32_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // manifest
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
                             SizeofResource(program, found));
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">true</longPathAware>"),
            std::string::npos);
  FreeLibrary(program);
}

}  // namespace
}  // namespace murivane
