/*
 * Turns a wide command line into strings of one code page, dropping the program's name. An
 * argument is first converted and widened back, and the result is kept if the round trip gives the
 * same text. Failing that, the same test is put to the file's short name, and the last resort is
 * the lossy conversion.
 */
#include "platform/win32/command_line_arguments.h"

#include <shellapi.h>

#include <memory>

#include "core/error.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {
namespace {

// The text with every character the code page lacks as `?` (no look-alikes).
std::string withoutLookAlikes(std::wstring_view text, UINT codePage) {
  // WideCharToMultiByte treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The Unicode code pages take no such flag, and need none.
  const DWORD flags = codePage == CP_UTF8 || codePage == CP_UTF7 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

std::optional<std::wstring> shortName(const std::wstring& path) {
  // Without a buffer the call returns the length including the terminator, with one the length
  // without it: a name of 8 characters gives 9, then 8.
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring result(length, L'\0');
  const DWORD written = GetShortPathNameW(path.c_str(), result.data(), length);
  // A result that does not fit means the name grew between the two calls; it counts as no short
  // name.
  if (written == 0 || written >= length) return std::nullopt;
  result.resize(written);
  return result;
}

}  // namespace

std::optional<std::string> exactlyInCodePage(std::wstring_view text, UINT codePage) {
  std::string converted = withoutLookAlikes(text, codePage);
  if (widened(converted, codePage) != text) return std::nullopt;
  return converted;
}

std::vector<std::string> splitCommandLine(const wchar_t* commandLine, UINT codePage) {
  int count = 0;
  // The array and its strings are one block, so a single LocalFree releases them.
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> parts(CommandLineToArgvW(commandLine, &count),
                                                      &LocalFree);
  if (!parts) throw Error(systemMessage(GetLastError()));
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring argument = parts.get()[i];
    std::optional<std::string> exact = exactlyInCodePage(argument, codePage);
    if (!exact)
      if (const auto name = shortName(argument)) exact = exactlyInCodePage(*name, codePage);
    arguments.push_back(exact ? *exact : withoutLookAlikes(argument, codePage));
  }
  return arguments;
}

std::vector<std::string> commandLineArguments() {
  return splitCommandLine(GetCommandLineW());
}

}  // namespace murivane::win32
