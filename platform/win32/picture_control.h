#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/message_target.h"
#include "platform/win32/tooltip.h"

namespace murivane::win32 {

// A bitmap ready for the screen: the picture, whose layout is the system's own, with the header
// the system draws it from, and the colour key that makes pixels see-through.
class DeviceBitmap {
 public:
  DeviceBitmap(Bitmap bitmap, std::optional<Rgb> key);
  int width() const { return bitmap_.width(); }
  int height() const { return bitmap_.height(); }
  bool keyed() const { return key_.has_value(); }
  // Draws it with its top-left corner at `at` of the surface, within `clip` of the surface.
  void draw(Surface& surface, POINT at, const RECT& clip) const;
  // Draws the part within `clip` with its top-left corner at `at` of the device context, every
  // pixel as it is (the key is not looked at).
  void drawOpaque(HDC dc, POINT at, const RECT& clip) const;

 private:
  void drawKeyed(Surface& surface, POINT at, const RECT& clip) const;

  Bitmap bitmap_;
  std::optional<Rgb> key_;
  // BITMAPINFOHEADER followed by a full colour table for the bit count.
  std::vector<std::uint8_t> header_;
};

// Shows a bitmap at its top-left corner without scaling; with a colour key, whatever lies
// beneath shows through its pixels of that colour.
class PictureControl : public Picture, public GraphicControl {
 public:
  static constexpr const char* kClassName = "MurivanePicture";

  PictureControl(const ControlDesign& design, int id, HWND parent, GraphicLayer& layer,
                 bool showsHint);

  void setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) override;
  void clear() override;
  void setBounds(Rect bounds) override;
  // Moves to the scaled place and keeps its size: the picture's.
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;
  Rect bounds() const override;
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void setHint(std::string_view text) override;

  HWND hwnd() const override { return window_.get(); }
  RECT area() const override { return rect_; }
  bool shown() const override { return visible_; }
  void draw(Surface& surface, POINT origin) override;
  RECT opaqueArea() const override;
  void drawOpaque(HDC dc, POINT origin, const RECT& clip) override;

 private:
  LRESULT otherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  RECT rect_;
  bool visible_;
  std::unique_ptr<DeviceBitmap> picture_;
  WindowHandle window_;
  std::unique_ptr<Tooltip> hint_;
};

}  // namespace murivane::win32
