#include "catalogue/list_file.h"

#include <algorithm>

namespace murivane {
namespace {

constexpr std::string_view kEnabled = "True";
constexpr std::string_view kDisabled = "False";
constexpr std::string_view kLineEnd = "\r\n";

// The lines of a text, one at a time, as ranges of it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  struct Line {
    std::size_t start;
    std::size_t size;
  };

  // False when no line is left: a line end at the very end starts no further line.
  bool next(Line& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
    line = {pos_, end - pos_};
    const bool crLf = end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n';
    pos_ = end + (crLf ? 2 : 1);
    return true;
  }
  std::string_view text(const Line& line) const { return text_.substr(line.start, line.size); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

NameStore parseListFile(std::vector<std::uint8_t> bytes) {
  NameStore entries(std::move(bytes));
  LineCursor lines(entries.heldText());
  LineCursor::Line name{}, mark{};
  while (lines.next(name)) {
    // The mark is read before the name moves down over bytes already passed.
    const bool enabled = lines.next(mark) && lines.text(mark) == kEnabled;
    entries.keep(name.start, name.size, enabled);
  }
  entries.dropText();
  return entries;
}

std::vector<std::uint8_t> formatListFile(const NameStore& entries) {
  std::size_t size = 0;
  for (int i = 0; i < entries.count(); ++i)
    size += entries.name(i).size() + (entries.marked(i) ? kEnabled : kDisabled).size() +
            2 * kLineEnd.size();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  const auto put = [&bytes](std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
  };
  for (int i = 0; i < entries.count(); ++i) {
    put(entries.name(i));
    put(kLineEnd);
    put(entries.marked(i) ? kEnabled : kDisabled);
    put(kLineEnd);
  }
  return bytes;
}

bool fitsListFile(std::string_view name) {
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace murivane
