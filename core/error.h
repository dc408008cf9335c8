#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace murivane {

// Every failure the user can be told about is an Error whose what() is the system's own
// message, shown unchanged by the error report. Modules derive their own kinds from it.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that exists but cannot be opened for reading: "Cannot open file <name>".
class FileOpenError : public Error {
 public:
  explicit FileOpenError(const std::string& name) : Error("Cannot open file " + name) {}
};

// A file that cannot be created: "Cannot create file <name>".
class FileCreateError : public Error {
 public:
  explicit FileCreateError(const std::string& name) : Error("Cannot create file " + name) {}
};

// A read that fell short of what it needed.
class ReadError : public Error {
 public:
  ReadError() : Error("Stream read error") {}
};

// A write that fell short, for example on a full disk.
class WriteError : public Error {
 public:
  WriteError() : Error("Stream write error") {}
};

// The desktop cannot show this one file: it is missing, cannot be read, or holds no picture
// the desktop takes. It tells nothing about the desktop itself, which may show the next file.
class UnshowablePictureError : public Error {
 public:
  using Error::Error;
};

// An index outside a list: "List index out of bounds (<index>)".
class ListIndexError : public Error {
 public:
  explicit ListIndexError(int index)
      : Error("List index out of bounds (" + std::to_string(index) + ")") {}
};

// The message a failure gives the user: its own, except for a failed allocation, whose what()
// ("std::bad_alloc") names nothing a user can act on.
inline std::string messageOf(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "Out of memory";
  return failure.what();
}

// The text the error report shows for a failure's message: "." is appended when the message is
// not empty and its last character sorts after "." (so "...file x" gets one, "...!" does not).
inline std::string errorReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

}  // namespace murivane
