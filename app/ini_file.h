#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file_system.h"

namespace murivane {

// The INI file cannot be written: "Unable to write to <file name>".
class IniWriteError : public Error {
 public:
  explicit IniWriteError(const std::string& fileName) : Error("Unable to write to " + fileName) {}
};

// An INI file: "[section]" header lines, then "key=value" lines. Section and key names compare
// without regard to letter case, and blanks around names and values are ignored. Where a
// section or key occurs twice, the first one counts; later ones are kept but never read.
// Reading never fails. Writing changes only the lines it writes (each ended by CR LF) and
// keeps every other byte of the file as it was; the file is replaced in one rename.
class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 1023;
  // A settings file is small; a larger one is taken for unreadable rather than loaded whole.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // Names the file; it is read at the first access.
  IniFile(FileSystem& files, std::string fileName);

  // The value as an integer: decimal with an optional sign, "0x"/"0X" followed by hexadecimal
  // digits (when longer than two characters), or "$" followed by hexadecimal digits, within
  // the 32-bit signed range. A missing key or any other text gives the fallback.
  std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback);
  // An integer other than 0 is true; text that is no integer gives the fallback.
  bool readBool(std::string_view section, std::string_view key, bool fallback);

  // The value as it stands (blanks around it dropped, at most kMaxValueLength characters);
  // none for a missing key.
  std::optional<std::string> readString(std::string_view section, std::string_view key) {
    return readValue(section, key);
  }

  void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);
  void writeString(std::string_view section, std::string_view key, std::string_view value) {
    writeValue(section, key, value);
  }
  // Removes the key's line (the first one of that name); nothing when there is none.
  void deleteKey(std::string_view section, std::string_view key);

  // Saves what was written. IniWriteError, the old file left as it was, when it cannot be
  // replaced or when it existed but could not be read.
  void updateFile();

  // The file exists but could not be read (or is larger than kMaxFileBytes): it reads as
  // empty and updateFile refuses to replace it.
  bool unreadable();

 private:
  // One line of content_: its text runs from begin to end, its line end (if any) to next.
  struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
  };
  struct Lookup {
    std::optional<Line> header;  // the first section of that name
    std::optional<Line> key;     // the first line of that key in it
    Line last;                   // the section's last key line, or its header
  };

  void load();
  Lookup lookup(std::string_view section, std::string_view key);
  std::optional<std::string> readValue(std::string_view section, std::string_view key);
  void writeValue(std::string_view section, std::string_view key, std::string_view value);

  FileSystem& files_;
  std::string fileName_;
  std::string content_;
  bool loaded_ = false;
  bool unreadable_ = false;
};

}  // namespace murivane
