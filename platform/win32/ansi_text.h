#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace murivane::win32 {

// The longest start of `text` of at most `maxBytes` bytes that ends on a whole character of
// the code page: a double-byte character that would be cut is left out whole.
std::string_view wholeCharacters(std::string_view text, std::size_t maxBytes,
                                 UINT codePage = CP_ACP);

// The text with every line break as the system's message boxes show one: a lone "\r" or a
// lone "\n" becomes "\r\n".
std::string withLineBreaks(std::string_view text);

// The text in the code page as the system reads it, in wide characters.
std::wstring widened(std::string_view text, UINT codePage = CP_ACP);

}  // namespace murivane::win32
