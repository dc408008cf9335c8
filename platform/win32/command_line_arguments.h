#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murivane::win32 {

// The text in the code page when the code page spells it exactly (converted back, it is the
// same text: no character dropped or replaced by a look-alike); nothing otherwise.
std::optional<std::string> exactlyInCodePage(std::wstring_view text, UINT codePage = CP_ACP);

// The arguments of a command line after the program's name, split by the system's rules and
// in the code page, as the rest of the program takes text and the file layer takes paths. An
// argument the code page cannot spell is given by the system's short name for the file it
// names where that one can be spelled; otherwise each character it cannot spell becomes "?",
// which no file name holds, so that it names no file rather than another one.
std::vector<std::string> splitCommandLine(const wchar_t* commandLine, UINT codePage = CP_ACP);

// The process's own arguments: splitCommandLine(GetCommandLineW()).
std::vector<std::string> commandLineArguments();

}  // namespace murivane::win32
