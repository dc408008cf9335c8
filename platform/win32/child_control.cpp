/*
 * Places controls and paints those that overlap without backgrounds of their own. Each graphic
 * control hands its window's paint request to the shared layer, which paints every control
 * touching that part, not just the one asked. The layer draws opaque areas straight to the screen
 * and composes the rest on a surface. It also keeps the flag that limits painting failures to one
 * report until a control shows something new.
 */
#include "platform/win32/child_control.h"

#include <algorithm>

namespace murivane::win32 {

void ChildControl::rescale(const ControlDesign& scaled, DpiScale, HFONT) {
  // Stored before the move, because SetWindowPos sends its messages at once and a handler may read
  // the design.
  design_ = scaled;
  const Rect& b = scaled.bounds;
  SetWindowPos(hwnd(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

GraphicControl::GraphicControl(const ControlDesign& design, GraphicLayer& layer)
    : ChildControl(design), layer_(layer) {
  // The layer keeps a plain pointer until the destructor removes it, so it must outlive the
  // control. The order of construction becomes the drawing order, bottom first.
  layer_.add(*this);
}

GraphicControl::~GraphicControl() {
  layer_.remove(*this);
}

LRESULT GraphicControl::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased; the layer fills it while painting, which avoids a flash
      // of bare background.
      return 1;
  }
  return otherMessage(hwnd, message, wParam, lParam);
}

void GraphicControl::paint(HWND hwnd) {
  try {
    PaintScope scope(hwnd);
    const RECT at = area();
    const RECT& own = scope.part();
    // From the control's coordinates to the window's: for a control at x = 100, its own 10 to 30
    // becomes 110 to 130.
    const RECT part{at.left + own.left, at.top + own.top, at.left + own.right, at.top + own.bottom};
    if (part.right > part.left && part.bottom > part.top)
      layer_.paint(scope.dc(), part, {own.left, own.top});
  } catch (const std::exception& failure) {
    layer_.paintFailed(failure);
  }
}

void GraphicControl::redraw(const RECT& area) {
  layer_.invalidate(area);
}

void GraphicControl::showsAnew() {
  layer_.forgetFailure();
}

void GraphicLayer::remove(GraphicControl& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
}

void GraphicLayer::paint(HDC dc, const RECT& area, POINT at) const {
  // From the top control down: its opaque part goes to the screen; the rest of its area, where
  // what lies beneath shows through, is composed. What no control covers is background.
  const POINT origin{area.left - at.x, area.top - at.y};
  Region remaining(area), composed;
  for (auto control = controls_.rbegin(); control != controls_.rend(); ++control) {
    if (!(*control)->shown()) continue;
    Region direct((*control)->opaqueArea());
    direct.intersect(remaining);
    for (const RECT& piece : direct.rectangles()) (*control)->drawOpaque(dc, origin, piece);
    remaining.subtract(direct);
    Region beneath((*control)->area());
    beneath.intersect(remaining);
    composed.add(beneath);
    // Taken out so that controls further down don't draw here directly; compose draws all of them
    // in this part.
    remaining.subtract(beneath);
  }
  BrushHandle brush(background_);
  for (RECT piece : remaining.rectangles()) {
    // From client to device coordinates: an area starting at 110 and painted at 10 has its origin
    // at 100, so a piece at 110 lands on 10.
    OffsetRect(&piece, -origin.x, -origin.y);
    FillRect(dc, &piece, brush.get());
  }
  for (const RECT& piece : composed.rectangles())
    compose(dc, piece, {piece.left - origin.x, piece.top - origin.y});
}

void GraphicLayer::compose(HDC dc, const RECT& area, POINT at) const {
  Surface surface(area.right - area.left, area.bottom - area.top);
  {
    BrushHandle brush(background_);
    const RECT all{0, 0, surface.width(), surface.height()};
    FillRect(surface.dc(), &all, brush.get());
  }
  // Bottom control first, so that later ones land on top.
  for (GraphicControl* control : controls_) {
    RECT overlap;
    const RECT bounds = control->area();
    if (control->shown() && IntersectRect(&overlap, &bounds, &area))
      control->draw(surface, {area.left, area.top});
  }
  // GDI may hold drawing calls back in a batch; they have to be finished before the surface is
  // copied.
  GdiFlush();
  BitBlt(dc, at.x, at.y, surface.width(), surface.height(), surface.dc(), 0, 0, SRCCOPY);
}

void GraphicLayer::invalidate(const RECT& area) const {
  // The controls are child windows, so without RDW_ALLCHILDREN those over the area would not be
  // repainted.
  RedrawWindow(window_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void GraphicLayer::paintFailed(const std::exception& failure) {
  if (failureReported_) return;
  // Set before reporting: the report's message loop can bring another paint, whose failure must
  // not open a second report.
  failureReported_ = true;
  reportUncaught(&failure);
}

}  // namespace murivane::win32
