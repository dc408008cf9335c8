#pragma once

#include <windows.h>

#include <exception>
#include <vector>

#include "platform/design.h"
#include "platform/win32/dpi_scale.h"
#include "platform/win32/gdi.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// What a window needs of each control it built from its design. Every control is a child
// window whose ID is 1000 + its index in the design's control list and whose window text is
// its caption where it has one, so that a driver from outside finds each one.
class ChildControl {
 public:
  static constexpr int kFirstId = 1000;

  explicit ChildControl(const ControlDesign& design) : design_(design) {}
  ChildControl(const ChildControl&) = delete;
  ChildControl& operator=(const ChildControl&) = delete;
  virtual ~ChildControl() = default;

  const ControlDesign& design() const { return design_; }
  virtual HWND hwnd() const = 0;

  // A notification the control sent its window (WM_COMMAND).
  virtual void command(WORD /*code*/) {}
  // An owner-drawn control's drawing request (WM_DRAWITEM).
  virtual void drawItem(const DRAWITEMSTRUCT& /*item*/) {}
  // Its window was hidden: a press that is held ends here, since no release will come.
  virtual void windowHidden() {}
  // Its window went to a monitor of another scale: the control takes its design at that
  // scale, `windowFont` being the window's own font there. It moves and sizes itself to the
  // design; those with fonts or drawn parts of their own take them at the scale too.
  virtual void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont);

 protected:
  void setDesign(const ControlDesign& design) { design_ = design; }

 private:
  ControlDesign design_;
};

// The window styles every control of a design has: a child, visible unless the design
// hides it, a tab stop where the design puts one.
inline DWORD childStyle(const ControlDesign& design) {
  return WS_CHILD | WS_CLIPSIBLINGS | (design.visible ? WS_VISIBLE : 0) |
         (design.tabOrder >= 0 ? WS_TABSTOP : 0);
}

class GraphicLayer;

// A control without a background of its own (a label, a picture): the window composes it
// with its background and the other such controls that overlap it, in design order, so that
// overlapping ones show through each other whatever the windows' stacking.
class GraphicControl : public ChildControl, protected MessageTarget {
 public:
  GraphicControl(const ControlDesign& design, GraphicLayer& layer);
  ~GraphicControl() override;

  // Its place in the window's client area, and whether it is drawn at all.
  virtual RECT area() const = 0;
  virtual bool shown() const = 0;
  // Draws itself on a surface whose top-left corner lies at `origin` of the client area.
  virtual void draw(Surface& surface, POINT origin) = 0;
  // The part of its area that it covers with pixels of its own, nothing showing through: that
  // part goes to the screen straight, with no surface to compose it in. Empty for most.
  virtual RECT opaqueArea() const { return {0, 0, 0, 0}; }
  // Draws the part `clip` (client coordinates) of its opaque area on a device context whose
  // top-left corner lies at `origin` of the client area.
  virtual void drawOpaque(HDC /*dc*/, POINT /*origin*/, const RECT& /*clip*/) {}

 protected:
  // Has the part of the window drawn again, this control and all others over it included.
  void redraw(const RECT& area);
  // What it shows is new: a failure to paint it is worth a report again.
  void showsAnew();
  // The messages besides painting, which the layer does.
  virtual LRESULT otherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

 private:
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) final;
  void paint(HWND hwnd);

  GraphicLayer& layer_;
};

// The window's background and its graphic controls in design order.
class GraphicLayer {
 public:
  explicit GraphicLayer(COLORREF background) : background_(background) {}
  // The window whose client area it is, once that exists.
  void attach(HWND window) { window_ = window; }

  void add(GraphicControl& control) { controls_.push_back(&control); }
  void remove(GraphicControl& control);
  // Paints the part `area` (client coordinates of the window) into `dc` at `at`. Only where
  // controls show through others, or the background through them, is it composed off-screen
  // first; an opaque picture goes to the screen from its own bitmap.
  void paint(HDC dc, const RECT& area, POINT at) const;
  // Has the part drawn again, all controls over it included.
  void invalidate(const RECT& area) const;

  // A paint that failed is reported once: the window is painted again and again (at every
  // exposure, under a compositor at every frame), and each would fail the same way. What the
  // controls show changing makes a failure worth reporting again.
  void paintFailed(const std::exception& failure);
  void forgetFailure() { failureReported_ = false; }

 private:
  // Composes the part `area` with the background and every control over it, in design order.
  void compose(HDC dc, const RECT& area, POINT at) const;

  HWND window_ = nullptr;
  COLORREF background_;
  std::vector<GraphicControl*> controls_;
  bool failureReported_ = false;
};

}  // namespace murivane::win32
