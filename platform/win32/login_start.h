#pragma once

#include <string>
#include <string_view>

namespace murivane::win32 {

// Starting with the user's session: the value "Murivane" under the user's
// Software\Microsoft\Windows\CurrentVersion\Run, a command line naming the program and the
// folder it works in. There is one such value, so starting in another folder moves it.
namespace login_start {

inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kValueName = L"Murivane";

// One argument as the system's command-line split reads it back: in quotes, with the
// backslashes before a quote (its own or the closing one) doubled and its quotes escaped.
std::wstring quoted(std::wstring_view argument);
// The command line that starts `program` on `folder`.
std::wstring command(std::wstring_view program, std::wstring_view folder);
// The folder a command line of the value starts the program on: its second argument, empty
// when it has none.
std::wstring folderOf(std::wstring_view commandLine);

// Whether the value exists and starts the program on this folder (the same folder however it
// is spelt).
bool startsFolder(std::wstring_view folder);
// Writes the value for this program and folder, in place of any other. Throws Error with the
// system's message when the registry refuses.
void setFolder(std::wstring_view folder);
// Removes the value when it is this folder's; another folder's entry is left alone.
void removeFolder(std::wstring_view folder);

}  // namespace login_start
}  // namespace murivane::win32
