/*
 * Loads the theme library at run time and wraps one theme handle per window. VisualTheme opens the
 * handle when constructed, replaces it in changed() and closes it when destroyed; draw() reports
 * failure while there is none.
 */
#include "platform/win32/visual_theme.h"

namespace murivane::win32 {
namespace {

using OpenThemeDataCall = HANDLE(WINAPI*)(HWND, const wchar_t*);
using CloseThemeDataCall = HRESULT(WINAPI*)(HANDLE);
using DrawThemeBackgroundCall = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);

// The theme library's calls, or none where it is missing.
struct ThemeLibrary {
  ThemeLibrary() {
    const HMODULE library = LoadLibraryA("uxtheme.dll");
    if (!library) return;
    open = reinterpret_cast<OpenThemeDataCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "OpenThemeData")));
    close = reinterpret_cast<CloseThemeDataCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "CloseThemeData")));
    draw = reinterpret_cast<DrawThemeBackgroundCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DrawThemeBackground")));
    // The three calls count only together: if one is missing, open is cleared too. changed() then
    // leaves theme_ null, which keeps close() and draw() from calling a null pointer.
    if (!open || !close || !draw) open = nullptr;
  }
  OpenThemeDataCall open = nullptr;
  CloseThemeDataCall close = nullptr;
  DrawThemeBackgroundCall draw = nullptr;
};

const ThemeLibrary& themeLibrary() {
  // Looked up on first use and shared by all VisualTheme objects; the library stays loaded.
  static const ThemeLibrary library;
  return library;
}

}  // namespace

VisualTheme::VisualTheme(HWND window, const wchar_t* classes) : window_(window), classes_(classes) {
  changed();
}

VisualTheme::~VisualTheme() {
  close();
}

void VisualTheme::close() {
  if (theme_) themeLibrary().close(theme_);
  theme_ = nullptr;
}

void VisualTheme::changed() {
  // The old handle goes first, or opening the new one would overwrite and leak it.
  close();
  // No theme active: the library gives none.
  if (themeLibrary().open) theme_ = themeLibrary().open(window_, classes_);
}

bool VisualTheme::draw(HDC dc, int part, int state, const RECT& rect) const {
  return theme_ && SUCCEEDED(themeLibrary().draw(theme_, dc, part, state, &rect, nullptr));
}

}  // namespace murivane::win32
