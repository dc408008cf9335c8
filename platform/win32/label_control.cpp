/*
 * Shows a caption as text drawn into a surface the caller supplies, and keeps its window fitted to
 * that text. A new caption and a new scale both end in refit, which measures the text, moves the
 * window and asks for a redraw.
 */
#include "platform/win32/label_control.h"

#include "platform/common/label_bounds.h"

namespace murivane::win32 {

RECT fittedLabelBounds(const ControlDesign& design, SIZE text) {
  return rectOf(murivane::fittedLabelBounds(design, {text.cx, text.cy}));
}

LabelControl::LabelControl(const ControlDesign& design, int id, HWND parent, GraphicLayer& layer)
    : GraphicControl(design, layer),
      font_(design.font),
      caption_(design.caption),
      bounds_(fittedLabelBounds(design, textExtent(font_.get(), caption_))) {
  registerClass(kClassName, 0);
  window_.reset(
      createWindow(this, kClassName, caption_.c_str(), childStyle(design), 0, bounds_, parent, id));
}

void LabelControl::setCaption(std::string_view text) {
  caption_ = text;
  SetWindowTextA(hwnd(), caption_.c_str());
  refit();
}

void LabelControl::rescale(const ControlDesign& scaled, DpiScale, HFONT) {
  // The design and font must be replaced before refit reads them. The caption is left alone, so
  // one set at run time survives.
  setDesign(scaled);
  font_.reset(scaled.font);
  refit();
}

void LabelControl::refit() {
  const RECT before = bounds_;
  bounds_ = fittedLabelBounds(design(), textExtent(font_.get(), caption_));
  MoveWindow(hwnd(), bounds_.left, bounds_.top, bounds_.right - bounds_.left,
             bounds_.bottom - bounds_.top, FALSE);
  RECT changed;
  // Covers the old and new places: when a label spanning 10 to 110 shrinks to 10 to 60, the rest
  // of the old text is redrawn too.
  UnionRect(&changed, &before, &bounds_);
  redraw(changed);
}

UINT LabelControl::format() const {
  // Captions are shown as they are: an "&" is no accelerator mark.
  UINT format = DT_NOPREFIX | DT_TOP;
  if (design().align == TextAlign::Right) format |= DT_RIGHT;
  if (design().align == TextAlign::Center) format |= DT_CENTER;
  return format;
}

void LabelControl::draw(Surface& surface, POINT origin) {
  // The origin is the point shown at the surface's top left: a label at 50 with origin 40 is drawn
  // at 10.
  RECT at{bounds_.left - origin.x, bounds_.top - origin.y, bounds_.right - origin.x,
          bounds_.bottom - origin.y};
  Selection selected(surface.dc(), font_.get());
  SetBkMode(surface.dc(), TRANSPARENT);
  SetTextColor(surface.dc(), colorRef(design().font.color));
  DrawTextA(surface.dc(), caption_.data(), static_cast<int>(caption_.size()), &at, format());
}

LRESULT LabelControl::otherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // As a painted text, it leaves the pointer to what lies beneath.
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
