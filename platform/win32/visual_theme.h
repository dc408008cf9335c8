#pragma once

#include <windows.h>

namespace murivane::win32 {

// The visual theme's look of one class of the system's controls ("BUTTON", "SPIN") for a
// window that draws such parts itself, so that they match the system's own controls beside
// them. The theme library is looked up, not linked: without it, or with no theme active,
// draw() says so and the caller draws the classic look.
class VisualTheme {
 public:
  VisualTheme(HWND window, const wchar_t* classes);
  VisualTheme(const VisualTheme&) = delete;
  VisualTheme& operator=(const VisualTheme&) = delete;
  ~VisualTheme();

  // Draws the part in the state into the rectangle; false when there is no theme to draw with.
  bool draw(HDC dc, int part, int state, const RECT& rect) const;
  // The user chose another theme, or none (WM_THEMECHANGED): the theme is opened again.
  void changed();

 private:
  void close();

  HWND window_;
  const wchar_t* classes_;
  HANDLE theme_ = nullptr;
};

}  // namespace murivane::win32
