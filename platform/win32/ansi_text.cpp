#include "platform/win32/ansi_text.h"

namespace murivane::win32 {

std::string_view wholeCharacters(std::string_view text, std::size_t maxBytes, UINT codePage) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[end])) ? 2 : 1;
    if (end + length > maxBytes || end + length > text.size()) break;
    end += length;
  }
  return text.substr(0, end);
}

std::string withLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::wstring widened(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring result(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, result.data(),
                      static_cast<int>(result.size()));
  return result;
}

}  // namespace murivane::win32
