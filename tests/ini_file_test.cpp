/*
 * Runs IniFile against real files in a temporary folder, through a fake file system that can be
 * told to fail. A test usually puts exact bytes in the file, reads values through a fresh IniFile
 * or writes three keys and calls updateFile, then compares the values or the bytes left on disk.
 * Fallbacks are chosen to differ from what a successful read would give, so a rejected value
 * shows. The later tests cover failures: updateFile throws and existing content stays as it was.
 */
#include "app/ini_file.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "platform/fake/fake_file_system.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using namespace std::string_literals;

struct IniFileTest : ::testing::Test {
  // Must stay the first member: files and name are initialised from it, in order of declaration.
  testing::TempFolder folder;
  FakeFileSystem files{folder.str()};
  const std::string name = folder.file("Murivane.ini");

  // A new object per call, so a read after folder.write cannot be answered from what an earlier
  // object held.
  IniFile ini() { return IniFile(files, name); }
  std::string content() const { return folder.read("Murivane.ini"); }
  // The order of the three writes matters: keys the file lacks are added in this order, and the
  // expected contents below depend on it.
  void writeThree(std::int32_t interval, bool random, bool autoStart) {
    IniFile file = ini();
    file.writeInteger("General", "Interval", interval);
    file.writeBool("General", "Random", random);
    file.writeBool("General", "Auto", autoStart);
    file.updateFile();
  }
};

// The fallback 30 marks a rejected value. Hex takes either prefix (0x12C = 256 + 32 + 12 = 300)
// but no sign, and the whole text must be a number, so "12abc" is not read as 12. Out of range
// means the fallback, neither clamped nor wrapped: "$80000000" does not turn negative.
TEST_F(IniFileTest, IntegerValuesFollowTheReadingRules) {
  struct Case {
    std::string value;
    std::int32_t expected;
  } cases[] = {
      {"300", 300},
      {"0x12C", 300},
      {"0X12c", 300},
      {"$12C", 300},
      {"+300", 300},
      {"-7", -7},
      {"  45\t", 45},
      {"0", 0},
      {"abc", 30},
      {"", 30},
      {"0x", 30},
      {"$", 30},
      {"-", 30},
      {"12abc", 30},
      {"0x1G", 30},
      {"1 2", 30},
      {"+-5", 30},
      {"-$5", 30},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 30},
      {"0x7FFFFFFF", 2147483647},
      {"$80000000", 30},
      {"1e3", 30},
  };
  for (const Case& c : cases) {
    folder.write("Murivane.ini", "[General]\r\nInterval=" + c.value + "\r\n");
    EXPECT_EQ(ini().readInteger("General", "Interval", 30), c.expected) << "'" << c.value << "'";
  }
}

// "true" and "yes" are not integers, so they give the fallback, which is false in this table.
TEST_F(IniFileTest, BooleansAreIntegersWhereAnyOtherThanZeroIsTrue) {
  struct Case {
    std::string value;
    bool expected;
  } cases[] = {{"1", true},  {"2", true},     {"-1", true},   {"0x10", true},
               {"0", false}, {"true", false}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    folder.write("Murivane.ini", "[General]\r\nRandom=" + c.value + "\r\n");
    EXPECT_EQ(ini().readBool("General", "Random", false), c.expected) << "'" << c.value << "'";
  }
  // Here the fallback is true, which tells a returned fallback from a constant false.
  EXPECT_TRUE(ini().readBool("General", "Missing", true));
}

TEST_F(IniFileTest, NamesCompareWithoutRegardToCase) {
  // Blanks inside the brackets and around the key and value are ignored too.
  folder.write("Murivane.ini", "[ general ]\r\n INTERVAL = 300\r\n");
  EXPECT_EQ(ini().readInteger("General", "Interval", 30), 300);
  EXPECT_EQ(ini().readInteger("Other", "Interval", 30), 30);
  EXPECT_EQ(ini().readInteger("General", "Random", 30), 30);
}

TEST_F(IniFileTest, MissingFileReadsTheFallbacksAndIsCreatedAtTheFirstWrite) {
  EXPECT_EQ(ini().readInteger("General", "Interval", 30), 30);
  // A missing file is not an unreadable one; that difference is what lets the write below create
  // it.
  EXPECT_FALSE(ini().unreadable());
  EXPECT_FALSE(folder.exists("Murivane.ini"));
  writeThree(30, false, false);
  EXPECT_EQ(content(), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n");
}

// A replaced line is rewritten whole, with the caller's spelling, no blanks and CR LF:
// "random=0\n" becomes "Random=1\r\n". Other lines keep their own endings. In the first case Auto
// and Interval are replaced where they stand, while Random, which is new, goes after Colour, the
// section's last key.
TEST_F(IniFileTest, WritingChangesOnlyItsOwnLines) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // once Interval=77, Random=1, Auto=0 are written
  } cases[] = {
      {"keys replaced in place, foreign lines kept byte for byte",
       "; mine\n[Other]\nInterval=5\n\n[General]\r\nAuto=1\nInterval = 300 \r\nColour=red\r\n",
       "; mine\n[Other]\nInterval=5\n\n[General]\r\nAuto=0\r\nInterval=77\r\nColour=red\r\n"
       "Random=1\r\n"},
      {"new key after the section's last key, before the next section",
       "[General]\r\nInterval=1\r\n\r\n[Other]\r\nx=1\r\n",
       "[General]\r\nInterval=77\r\nRandom=1\r\nAuto=0\r\n\r\n[Other]\r\nx=1\r\n"},
      {"missing section appended; a last line without line end gets one", "[Other]\r\nx=1",
       "[Other]\r\nx=1\r\n[General]\r\nInterval=77\r\nRandom=1\r\nAuto=0\r\n"},
      {"section without keys, last line without line end", "[General]",
       "[General]\r\nInterval=77\r\nRandom=1\r\nAuto=0\r\n"},
      {"names of another case keep their section", "[GENERAL]\nrandom=0\n",
       "[GENERAL]\nRandom=1\r\nInterval=77\r\nAuto=0\r\n"},
      {"duplicates: the first section and the first key count",
       "[General]\nInterval=1\nInterval=2\n[General]\nInterval=3\n",
       "[General]\nInterval=77\r\nInterval=2\nRandom=1\r\nAuto=0\r\n[General]\nInterval=3\n"},
      {"\"[General\" without \"]\" is no header", "[General\nInterval=1\n",
       "[General\nInterval=1\n[General]\r\nInterval=77\r\nRandom=1\r\nAuto=0\r\n"},
      {"CR alone ends a line", "[General]\rInterval=1\rx=2\r",
       "[General]\rInterval=77\r\nx=2\rRandom=1\r\nAuto=0\r\n"},
  };
  for (const Case& c : cases) {
    folder.write("Murivane.ini", c.before);
    writeThree(77, true, false);
    EXPECT_EQ(content(), c.after) << c.what;
  }
}

TEST_F(IniFileTest, HostileContentReadsWithoutHarm) {
  const std::string longLine(100'000, 'z');
  struct Case {
    const char* what;
    // Literals with an embedded NUL need the s suffix; as plain C strings they would end at that
    // byte.
    std::string content;
    std::int32_t interval;
  } cases[] = {
      {"NUL byte ends a value", "[General]\r\nInterval=300\0junk\r\n"s, 300},
      {"NUL byte in a key name", "[General]\r\nInter\0val=300\r\n"s, 30},
      {"NUL bytes everywhere", std::string(64, '\0') + "\r\n[General]\r\nInterval=45"s, 45},
      {"100,000-character lines", longLine + "\r\n[General]\r\n" + longLine + "\r\nInterval=9", 9},
      {"100,000-character value", "[General]\r\nInterval=" + longLine, 30},
      {"missing final line end", "[General]\r\nInterval=300", 300},
      {"binary garbage", "\xff\xfe[\x01=]\r\r\n\n=\x80[General]\x7f\r\nInterval=\x90"s, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write("Murivane.ini", c.content);
    EXPECT_EQ(ini().readInteger("General", "Interval", 30), c.interval);
    // Written back, the file reads what was written.
    writeThree(77, false, false);
    // Reading and writing must settle on the same section and key even in damaged content, or the
    // new value would not be found again.
    EXPECT_EQ(ini().readInteger("General", "Interval", 30), 77);
  }
}

TEST_F(IniFileTest, ValuesAreCutAt1023Characters) {
  // A's value is 1019 + 4 = 1023 characters and is read whole as 1234. B's has 1024, so its last
  // digit is dropped and 123 remains; the fallback -1 would show a rejection instead.
  folder.write("Murivane.ini", "[General]\r\nA=" + std::string(1019, '0') +
                                   "1234\r\nB=" + std::string(1020, '0') + "1234\r\n");
  EXPECT_EQ(ini().readInteger("General", "A", -1), 1234);
  EXPECT_EQ(ini().readInteger("General", "B", -1), 123);
}

TEST_F(IniFileTest, FailedWriteReportsTheFileAndLeavesItAsItWas) {
  folder.write("Murivane.ini", "[General]\r\nInterval=300\r\n");
  files.failCreating(name);
  try {
    writeThree(77, true, true);
    FAIL() << "no failure";
  } catch (const Error& failure) {
    EXPECT_EQ(std::string(failure.what()), "Unable to write to " + name);
  }
  EXPECT_EQ(content(), "[General]\r\nInterval=300\r\n");
  // No temporary or partial file may stay behind in the folder either.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Murivane.ini"});
}

TEST_F(IniFileTest, FolderThatIsGoneFailsTheWrite) {
  IniFile file(files, (folder / "gone" / "Murivane.ini").string());
  // Must not throw even though the folder is missing: the failure is due only at updateFile.
  file.writeInteger("General", "Interval", 30);
  EXPECT_THROW(file.updateFile(), Error);
}

TEST_F(IniFileTest, UnreadableFileReadsAsEmptyAndIsNeverReplaced) {
  folder.write("Murivane.ini", "[General]\r\nInterval=300\r\n");
  files.failReading(name);
  IniFile file = ini();
  EXPECT_EQ(file.readInteger("General", "Interval", 30), 30);
  EXPECT_TRUE(file.unreadable());
  file.writeInteger("General", "Interval", 77);
  // The object took the file for empty, so writing it out would lose the settings it could not
  // read.
  EXPECT_THROW(file.updateFile(), Error);
  EXPECT_EQ(content(), "[General]\r\nInterval=300\r\n");
}

TEST_F(IniFileTest, FileLargerThanTheCapIsTakenForUnreadable) {
  // The two lines before the filler put the file 25 bytes over the cap. Interval stands at the
  // very start, so reading 30 below shows that the beginning of an oversized file is not used
  // either.
  folder.write("Murivane.ini",
               "[General]\r\nInterval=300\r\n" + std::string(IniFile::kMaxFileBytes, ';'));
  IniFile file = ini();
  EXPECT_EQ(file.readInteger("General", "Interval", 30), 30);
  EXPECT_TRUE(file.unreadable());
  // Nothing was written beforehand: the refusal does not depend on a pending change.
  EXPECT_THROW(file.updateFile(), IniWriteError);
}

}  // namespace
}  // namespace murivane
