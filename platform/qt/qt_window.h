#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "platform/common/control_table.h"
#include "platform/design.h"
#include "platform/qt/no_tray_fallback.h"
#include "platform/qt/x11_window.h"
#include "platform/window.h"

namespace murivane::qt {

// What a window needs from the platform that made it.
struct WindowContext {
  bool isMain = false;  // the first window created; closing it ends the program
  NoTrayFallback* fallback = nullptr;
  std::function<void()> onMainClosed;  // the main window's close sequence has run
};

// The top-level widget: reports the close box, double clicks, context menu requests, changes of
// its minimised state and of its activation to its Window.
class DesignedWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onCloseBox;
  std::function<void()> onDoubleClick;
  std::function<void(bool minimised)> onMinimisedChange;
  std::function<void(bool active)> onActivationChange;
  // A right click or the menu key on the window or a control without a menu of its own, at
  // a point of the screen; true when it opened a menu.
  std::function<bool(QPoint at)> onContextMenu;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

class QtWindow : public Window {
 public:
  QtWindow(const WindowDesign& design, WindowContext context);
  ~QtWindow() override;

  Label& label(std::string_view name) override;
  Button& button(std::string_view name) override;
  CheckBox& checkBox(std::string_view name) override;
  UpDownArrows& upDown(std::string_view name) override;
  CheckListView& checkList(std::string_view name) override;
  Picture& picture(std::string_view name) override;

  void show() override;
  void hide() override;
  bool visible() const override;
  void close() override;
  void showModal() override;

  void setCaption(std::string_view text) override;
  void setOuterBounds(Rect bounds) override;
  Rect outerBounds() const override;

  // Runs onActivate; the platform calls it once when the message loop first shows the window.
  void activate();

  DesignedWidget& widget() { return *widget_; }
  // A control's widget by its design name, for tests.
  QWidget* controlWidget(std::string_view name) const;

 private:
  template <class Control>
  Control& find(std::string_view name) const;
  QWidget* buildControl(const ControlDesign& design, bool showsHint);
  void standIn();
  void leaveStandIn();
  void restoreFromStandIn();
  void minimisingSeen(bool unmapped);  // the X server or window manager minimised the stand-in
  void trayCameOrWent();
  void standInClicked();
  bool openMenuWhereNoTray(QPoint at);
  void setTitle(const QString& title);
  void place(Rect outer);
  Rect centred() const;  // the outer bounds that centre the window on the screen
  x11::FrameExtents frame() const;
  void mapped();
  void anotherWindowPressed();
  void takeFocus();

  std::unique_ptr<DesignedWidget> widget_;
  ControlTable<QWidget> controls_;  // owned by widget_
  WindowContext context_;
  QString caption_;
  WindowStyle style_;
  bool centreOnShow_;
  std::optional<Rect> pendingOuterBounds_;
  std::optional<x11::FrameExtents> extents_;  // as the window manager announced them
  // A showing placed before the window manager told its frame is placed again once mapped:
  // at these bounds, or centred.
  bool placeOnMap_ = false;
  std::optional<Rect> boundsOnMap_;
  bool activateOnMap_ = false;
  bool closed_ = false;
  bool standingIn_ = false;  // minimised in place of the missing tray icon
  // While standing in: the window system has minimised it, and it has not been the active
  // window since; only then is a restore or an activation the user's.
  bool seenMinimised_ = false;
  bool inactiveSince_ = false;
  bool unmappedStandingIn_ = false;  // in the order of the X events, unlike seenMinimised_
  bool inModal_ = false;
  bool modalEnded_ = false;
  bool showAfterActivation_ = false;  // a modal showing whose activation has not shown or hidden it
  QPointer<QEventLoop> modalLoop_;
  x11::WindowWatcher windowWatcher_;
  x11::ButtonPressWatcher pressWatcher_;  // presses on the program's other windows
};

}  // namespace murivane::qt
