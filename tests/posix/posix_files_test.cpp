// What only a POSIX host has: named pipes, symbolic links, permission bits and /dev/full. The
// Windows build has its own host tests (tests/win32/).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/ini_file.h"
#include "catalogue/dirscan.h"
#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "imaging/bmp_writer.h"
#include "imaging/conversion.h"
#include "support/jpeg_samples.h"
#include "support/main_window_fixture.h"
#include "support/offset_writes.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(PosixFiles, NamedPipeAsSettingsFileIsTakenForUnreadableWithoutWaiting) {
  testing::TempFolder folder;
  FakeFileSystem files{folder.str()};
  ASSERT_EQ(::mkfifo(folder.file("Murivane.ini").c_str(), 0644), 0);
  IniFile file(files, folder.file("Murivane.ini"));
  EXPECT_EQ(file.readInteger("General", "Interval", 30), 30);
  EXPECT_TRUE(file.unreadable());
}

struct PosixListFileTest : testing::MainWindowTest {};

TEST_F(PosixListFileTest, ANamedPipeAsListFileIsUnreadableAndKept) {
  ASSERT_EQ(::mkfifo(pictures.file("Murivane.Dat").c_str(), 0600), 0);
  create();
  fake.setUserSession([&] { window().closeBox(); });
  fake.run(form->window());
  EXPECT_THAT(boxTexts(), ElementsAre("Cannot open file Murivane.Dat."));
  EXPECT_TRUE(std::filesystem::is_fifo(pictures / "Murivane.Dat"));
}

TEST(PosixFiles, WritesToAFullDeviceFailAsWriteErrors) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  // A device that is always full: every write falls short.
  EXPECT_THROW(WriteBitmapFile(files, Bitmap(4, 4, 24), "/dev/full"), WriteError);
}

// A picture's rows go to the file in pieces of a megabyte: every byte lands in its place.
TEST(PosixFiles, ContentOfManyWritePiecesIsWrittenWhole) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  std::vector<std::uint8_t> header(54, 'B'), rows((std::size_t{3} << 20) + 5);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i % 251);
  const std::span<const std::uint8_t> pieces[] = {header, rows};
  files.writeFilePieces("big.bmp", pieces);
  header.insert(header.end(), rows.begin(), rows.end());
  EXPECT_EQ(files.readFile("big.bmp", header.size()), header);
}

TEST(PosixFiles, AFileWrittenAtOffsetsHoldsEachPieceInItsPlace) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  testing::expectOffsetWritesInPlace(files);
}

TEST(PosixFiles, TemporaryBitmapIsReadableOnlyByTheUser) {
  testing::TempFolder pictures, temporary;
  pictures.write("Beach.jpg", testing::encodeJpeg(testing::patternSamples(3, 2, 3)));
  HostFileSystem files(pictures.str(), temporary.str());
  ConversionState state;
  const std::string path = ConvertToTempBitmap(files, "Beach.jpg", PictureKind::Jpeg, state);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PosixFiles, LinksAreTakenForWhatTheyPointTo) {
  testing::TempFolder folder;
  folder.write("a.jpg", "x");
  std::filesystem::create_directory_symlink(folder.path(), folder / "self.jpg");
  std::filesystem::create_symlink("loop2.jpg", folder / "loop1.jpg");
  std::filesystem::create_symlink("loop1.jpg", folder / "loop2.jpg");
  HostFileSystem files{folder.str()};
  std::vector<std::string> found;
  ScanFolder(files, folder.str(), "*.jpg", false, [&](const std::string&, const SearchRecord& e) {
    found.push_back(e.name);
    return true;
  });
  // A link to a folder counts as a folder; a link loop is an entry that leads nowhere: it is
  // listed as itself and ends nothing.
  EXPECT_THAT(found, UnorderedElementsAre("a.jpg", "loop1.jpg", "loop2.jpg"));
}

TEST(PosixFiles, ANameStartingWithADotIsHidden) {
  testing::TempFolder folder;
  folder.write(".hidden.jpg", "x");
  HostFileSystem files{folder.str()};
  auto search = files.startSearch(folder.str() + "/", "*.jpg");
  std::uint32_t attributes = 0;
  while (auto entry = search->next())
    if (entry->name == ".hidden.jpg") attributes = entry->attributes;
  EXPECT_EQ(attributes, attr::kHidden | attr::kArchive);
}

// A save keeps the permissions of the file it replaces; a file made new gets the umask's.
TEST(PosixFiles, SavedFileKeepsTheModeOfTheFileItReplaces) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  const std::vector<std::uint8_t> content{'x', '\r', '\n'};
  const mode_t mask = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
    folder.write("Murivane.ini", "old");
    ASSERT_EQ(::chmod(folder.file("Murivane.ini").c_str(), mode), 0);
    files.replaceFile("Murivane.ini", content);
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("Murivane.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(folder.read("Murivane.ini"), "x\r\n");
  }
  files.replaceFile("Murivane.Dat", content);
  struct stat st {};
  ASSERT_EQ(::stat(folder.file("Murivane.Dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::umask(mask);
}

}  // namespace
}  // namespace murivane
