#include "catalogue/list_file.h"

namespace murivane {
namespace {

constexpr std::string_view kEnabled = "True";
constexpr std::string_view kDisabled = "False";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

std::vector<CheckListLine> parseListFile(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::vector<std::string_view> lines = splitLines(text);
  std::vector<CheckListLine> entries;
  entries.reserve((lines.size() + 1) / 2);
  for (std::size_t i = 0; i < lines.size(); i += 2)
    entries.push_back({std::string(lines[i]), i + 1 < lines.size() && lines[i + 1] == kEnabled});
  return entries;
}

std::vector<std::uint8_t> formatListFile(std::span<const CheckListLine> entries) {
  std::string text;
  for (const CheckListLine& entry : entries) {
    text += entry.text;
    text += kLineEnd;
    text += entry.checked ? kEnabled : kDisabled;
    text += kLineEnd;
  }
  return {text.begin(), text.end()};
}

bool fitsListFile(std::string_view name) {
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace murivane
