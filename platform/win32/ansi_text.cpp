/*
 * Prepares byte strings for Windows calls by cutting them on a character boundary, normalising
 * line breaks or converting them to UTF-16. The functions share no state and none changes its
 * input. Where a code page matters the caller may name it; otherwise the system's own applies.
 */
#include "platform/win32/ansi_text.h"

namespace murivane::win32 {

namespace {

// The bytes of the character that starts with `lead`: UTF-8 takes up to four, a double-byte
// code page two.
std::size_t characterLength(UINT codePage, BYTE lead) {
  if (codePage != CP_UTF8) return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return lead >= 0xC0 ? 2 : 1;
}

}  // namespace

std::string_view wholeCharacters(std::string_view text, std::size_t maxBytes, UINT codePage) {
  // CP_ACP is only an alias, so it is resolved first; an ANSI code page that is itself UTF-8 would
  // otherwise miss the UTF-8 branch.
  if (codePage == CP_ACP) codePage = GetACP();
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = characterLength(codePage, static_cast<BYTE>(text[end]));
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
  // MultiByteToWideChar fails on a length of zero.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring result(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, result.data(),
                      static_cast<int>(result.size()));
  return result;
}

}  // namespace murivane::win32
