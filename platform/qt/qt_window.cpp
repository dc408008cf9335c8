#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/qt/check_list_widget.h"
#include "platform/qt/design_look.h"
#include "platform/qt/message_box.h"
#include "platform/qt/picture_widget.h"
#include "platform/qt/simple_controls.h"
#include "platform/qt/up_down_widget.h"

namespace murivane::qt {

void DesignedWidget::closeEvent(QCloseEvent* event) {
  // The Window decides what closing means; the widget itself is only ever hidden.
  event->ignore();
  if (onCloseBox) onCloseBox();
}

void DesignedWidget::mouseDoubleClickEvent(QMouseEvent*) {
  if (onDoubleClick) onDoubleClick();
}

// A control with no menu of its own passes the request up to here.
void DesignedWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (onContextMenu && onContextMenu(event->globalPos()))
    event->accept();
  else
    event->ignore();
}

void DesignedWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && onMinimisedChange)
    onMinimisedChange(windowState() & Qt::WindowMinimized);
  if (event->type() == QEvent::ActivationChange && onActivationChange)
    onActivationChange(isActiveWindow());
}

namespace {

Qt::WindowFlags flagsFor(WindowStyle style) {
  switch (style) {
    case WindowStyle::Main:
      return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    case WindowStyle::Tool:
      return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case WindowStyle::Dialog:
      break;
  }
  return Qt::Window;
}

void setTextColour(QWidget& widget, Color colour, QPalette::ColorRole role) {
  QPalette palette = widget.palette();
  palette.setColor(role, colorFor(colour, palette));
  widget.setPalette(palette);
}

}  // namespace

QtWindow::QtWindow(const WindowDesign& design, WindowContext context)
    : widget_(std::make_unique<DesignedWidget>(nullptr, flagsFor(design.style))),
      context_(std::move(context)),
      caption_(fromBytes(design.caption)),
      style_(design.style),
      centreOnShow_(design.centredOnFirstShow),
      windowWatcher_([this](WId window, x11::WindowChange change) {
        if (window != widget_->internalWinId()) return;
        if (change != x11::WindowChange::Mapped) {
          minimisingSeen(change == x11::WindowChange::Unmapped);
          return;
        }
        mapped();
        // A window manager that unmaps the window it minimises (openbox) maps it again as it
        // restores it. Qt may miss that restore: it reads the window's state as it handles an
        // event, and a restore soon after the minimising leaves it no change to report. (A
        // window manager starting late unmaps and maps the window to frame it: no restore.)
        // The click runs once Qt is done with the event, as the tray icon's does.
        if (standingIn_ && unmappedStandingIn_ && x11::inNormalState(*widget_))
          QTimer::singleShot(0, widget_.get(), [this] {
            if (standingIn_) standInClicked();
          });
      }),
      pressWatcher_([this](WId window, int) {
        if (window != widget_->internalWinId()) anotherWindowPressed();
        return false;
      }) {
  setTitle(caption_);
  widget_->setFixedSize(design.clientSize.width, design.clientSize.height);
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, colorFor(design.background, palette));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
  widget_->setFont(fontFor(design.font));

  buildControls(design, controls_, [this](const ControlDesign& control, bool showsHint) {
    return buildControl(control, showsHint);
  });

  // The tab chain follows the designs' tab order; the first stop holds the focus.
  std::vector<std::pair<int, QWidget*>> stops;
  for (const auto& control : design.controls)
    if (control.tabOrder >= 0) stops.emplace_back(control.tabOrder, controls_.at(control.name));
  std::sort(stops.begin(), stops.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < stops.size(); ++i)
    QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
  if (!stops.empty()) stops.front().second->setFocus();

  widget_->onCloseBox = [this] { close(); };
  widget_->onDoubleClick = [this] {
    if (onDoubleClick) onDoubleClick();
  };
  // A window manager may show the window before it minimises it; that is no restore.
  widget_->onMinimisedChange = [this](bool minimised) {
    if (standingIn_ && !minimised && seenMinimised_) standInClicked();
  };
  // A desktop may bring the stand-in back by activating it alone (a click on its dock icon).
  // On X the window manager restores a minimised window before it activates it: an
  // activation of a window still minimised there is the late one of its first showing.
  widget_->onActivationChange = [this](bool active) {
    if (!standingIn_) return;
    if (!active)
      inactiveSince_ = true;
    else if (seenMinimised_ && inactiveSince_ && !(x11::available() && widget_->isMinimized()))
      standInClicked();
  };
  if (context_.isMain && context_.fallback) {
    context_.fallback->onRetitle = [this] {
      if (standingIn_) setTitle(context_.fallback->title());
    };
    context_.fallback->onStandInChange = [this] { trayCameOrWent(); };
    widget_->onContextMenu = [this](QPoint at) { return openMenuWhereNoTray(at); };
  }
}

QtWindow::~QtWindow() {
  if (context_.isMain && context_.fallback) {
    context_.fallback->onRetitle = nullptr;
    context_.fallback->onStandInChange = nullptr;
  }
}

QWidget* QtWindow::buildControl(const ControlDesign& design, bool hints) {
  QWidget* widget = nullptr;
  switch (design.kind) {
    case ControlKind::Label: {
      auto* label = new QtLabel(design, widget_.get());
      widget = label;
      break;
    }
    case ControlKind::FlatButton:
      widget = new QtFlatButton(widget_.get());
      widget->setFocusPolicy(Qt::NoFocus);
      break;
    case ControlKind::PushButton:
      widget = new QtPushButton(widget_.get());
      break;
    case ControlKind::CheckBox:
      widget = new QtCheckBox(widget_.get());
      break;
    case ControlKind::UpDown:
      widget = new UpDownWidget(hints, widget_.get());
      widget->setFocusPolicy(Qt::NoFocus);
      break;
    case ControlKind::CheckList:
      widget = new CheckListWidget(design.itemHeight, widget_.get());
      break;
    case ControlKind::Picture:
      widget = new PictureWidget(hints, widget_.get());
      break;
  }
  if (!design.font.family.empty()) widget->setFont(fontFor(design.font));
  if (design.kind == ControlKind::Label || design.kind == ControlKind::FlatButton ||
      design.kind == ControlKind::PushButton)
    setTextColour(*widget, design.font.color,
                  design.kind == ControlKind::Label ? QPalette::WindowText : QPalette::ButtonText);
  if (design.tabOrder < 0 && design.kind != ControlKind::Label) widget->setFocusPolicy(Qt::NoFocus);
  widget->setGeometry(design.bounds.left, design.bounds.top, design.bounds.width,
                      design.bounds.height);
  if (auto* list = dynamic_cast<CheckListWidget*>(widget)) list->keepWholeLines();
  if (auto* button = dynamic_cast<QAbstractButton*>(widget))
    button->setText(fromBytes(design.caption));
  if (auto* label = dynamic_cast<QtLabel*>(widget)) label->setCaption(design.caption);
  widget->setVisible(design.visible);
  return widget;
}

template <class Control>
Control& QtWindow::find(std::string_view name) const {
  return controls_.find<Control>(name);
}

Label& QtWindow::label(std::string_view name) {
  return find<Label>(name);
}
Button& QtWindow::button(std::string_view name) {
  return find<Button>(name);
}
CheckBox& QtWindow::checkBox(std::string_view name) {
  return find<CheckBox>(name);
}
UpDownArrows& QtWindow::upDown(std::string_view name) {
  return find<UpDownArrows>(name);
}
CheckListView& QtWindow::checkList(std::string_view name) {
  return find<CheckListView>(name);
}
Picture& QtWindow::picture(std::string_view name) {
  return find<Picture>(name);
}

QWidget* QtWindow::controlWidget(std::string_view name) const {
  return controls_.at(name);
}

void QtWindow::show() {
  showAfterActivation_ = false;
  if (standingIn_) {
    restoreFromStandIn();
    return;
  }
  if (widget_->isVisible()) {
    widget_->raise();
    takeFocus();
    return;
  }
  if (style_ == WindowStyle::Tool) x11::offerOnlyClose(*widget_);
  // Asked before the window is first mapped, the window manager's frame is known from the
  // first showing on; a window's frame stays as it is.
  if (!extents_) extents_ = x11::requestFrameExtents(*widget_);
  if (caption_.isEmpty()) x11::clearTitle(*widget_);
  const std::optional<Rect> bounds = pendingOuterBounds_;
  const bool centre = !bounds && centreOnShow_;
  pendingOuterBounds_.reset();
  centreOnShow_ = false;
  auto placeNow = [&] {
    if (bounds) place(*bounds);
    if (centre) place(centred());
  };
  placeNow();
  // On X11 the window is activated once the window manager has mapped it.
  activateOnMap_ = x11::available();
  // A stand-in that a tray replaced may be hidden still minimised for Qt: shown, it is shown
  // normally.
  if (widget_->isMinimized())
    widget_->showNormal();
  else
    widget_->show();
  // Without the window manager's word (one busy beyond the wait), the frame Qt knows once the
  // window is shown is the best there is until the window manager has framed it.
  placeOnMap_ = !extents_ && (bounds || centre);
  boundsOnMap_ = bounds;
  if (!extents_) placeNow();
  widget_->raise();
  if (!activateOnMap_) takeFocus();
}

// A message box open meanwhile (a report raised while the window was hidden) comes over the
// window and keeps the focus, as it would had it been raised over the window.
void QtWindow::takeFocus() {
  if (!bringMessageBoxForward(widget_.get())) x11::activate(*widget_);
}

Rect QtWindow::centred() const {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const x11::FrameExtents f = frame();
  const int width = widget_->width() + f.left + f.right;
  const int height = widget_->height() + f.top + f.bottom;
  return {screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2,
          width, height};
}

x11::FrameExtents QtWindow::frame() const {
  if (extents_) return *extents_;
  const QRect outer = widget_->frameGeometry();
  const QRect client = widget_->geometry();
  return {client.left() - outer.left(), outer.right() - client.right(), client.top() - outer.top(),
          outer.bottom() - client.bottom()};
}

void QtWindow::place(Rect outer) {
  const x11::FrameExtents f = frame();
  const QRect client(outer.left + f.left, outer.top + f.top,
                     std::max(1, outer.width - f.left - f.right),
                     std::max(1, outer.height - f.top - f.bottom));
  widget_->setFixedSize(client.size());
  widget_->setGeometry(client);
}

void QtWindow::mapped() {
  // A window manager late to handle the map maps the window after the program hid it; it is
  // withdrawn again, so that the hide wins whatever the order of events.
  if (widget_->isHidden()) {
    x11::withdrawIfMapped(*widget_);
    return;
  }
  if (std::exchange(placeOnMap_, false)) {
    if (!extents_) extents_ = x11::announcedFrameExtents(*widget_);
    if (extents_) place(boundsOnMap_ ? *boundsOnMap_ : centred());
  }
  if (!activateOnMap_) return;
  activateOnMap_ = false;
  QTimer::singleShot(0, widget_.get(), [this] {
    if (widget_->isVisible() && !standingIn_) takeFocus();
  });
}

// A minimised modal window leaves the windows it blocks with no way back to it: a click on
// one of them brings it back, as an owned window comes back with its owner.
void QtWindow::anotherWindowPressed() {
  if (!inModal_ || !widget_->isMinimized()) return;
  widget_->showNormal();
  widget_->raise();
  x11::activate(*widget_);
}

void QtWindow::hide() {
  showAfterActivation_ = false;
  activateOnMap_ = false;
  if (context_.isMain && context_.fallback && context_.fallback->standingIn()) {
    standIn();
    return;
  }
  widget_->hide();
}

void QtWindow::standIn() {
  standingIn_ = true;
  // Where no window manager reports the state back, minimising is taken as done.
  seenMinimised_ = !x11::available();
  unmappedStandingIn_ = false;
  inactiveSince_ = !widget_->isActiveWindow();
  setTitle(context_.fallback->title());
  // The window offers no minimise box of its own; a window manager refuses to minimise a
  // window that does not offer it.
  x11::setMinimisable(*widget_, true);
  widget_->showMinimized();
}

void QtWindow::leaveStandIn() {
  standingIn_ = false;
  x11::setMinimisable(*widget_, false);
  setTitle(caption_);
}

void QtWindow::restoreFromStandIn() {
  leaveStandIn();
  widget_->showNormal();
}

// The notice comes as the X events arrive; Qt hands on the activations and window states of
// those events only after them. A window manager slow to take the window may focus it and
// show it in its normal state as it maps it, and then minimise it: that activation and that
// state reach the window after the notice, yet are no restore. So for them the minimising
// counts once Qt has caught up.
void QtWindow::minimisingSeen(bool unmapped) {
  if (!standingIn_) return;
  if (unmapped) unmappedStandingIn_ = true;
  QTimer::singleShot(0, widget_.get(), [this] {
    if (!standingIn_ || seenMinimised_) return;
    seenMinimised_ = true;
    inactiveSince_ = !widget_->isActiveWindow();
  });
}

// Only a main window that the tray icon replaces (hidden, or standing in) follows the tray: a
// tray that came takes over from the stand-in, one that went leaves it to the stand-in.
void QtWindow::trayCameOrWent() {
  if (closed_ || inModal_ || (widget_->isVisible() && !standingIn_)) return;
  const bool standInNow = context_.fallback->standingIn();
  if (standInNow && !standingIn_) {
    standIn();
  } else if (!standInNow && standingIn_) {
    // Qt would map the window again to undo its minimised state while it is hidden: the next
    // showing undoes it, and maps it as a normal window.
    leaveStandIn();
    widget_->hide();
    x11::mapNormallyNextTime(*widget_);
  }
}

void QtWindow::standInClicked() {
  restoreFromStandIn();
  if (context_.fallback && context_.fallback->onIconClick) context_.fallback->onIconClick();
}

// Where no tray shows the icon's menu, the main window offers it as its own context menu.
bool QtWindow::openMenuWhereNoTray(QPoint at) {
  QMenu* menu = context_.fallback->menuWhereNoTray();
  if (!menu) return false;
  // A Wayland popup hangs from a window of the program's own.
  menu->winId();
  if (menu->windowHandle()) menu->windowHandle()->setTransientParent(widget_->windowHandle());
  menu->popup(at);
  return true;
}

// The main window's taskbar text is the application title, or the stand-in's title.
void QtWindow::setTitle(const QString& title) {
  widget_->setWindowTitle(title);
  if (context_.isMain && context_.fallback)
    widget_->setWindowIconText(standingIn_ || context_.fallback->applicationTitle.isEmpty()
                                   ? title
                                   : context_.fallback->applicationTitle);
  if (title.isEmpty()) x11::clearTitle(*widget_);
}

bool QtWindow::visible() const {
  return widget_->isVisible() && !standingIn_;
}

void QtWindow::close() {
  if (inModal_) {
    modalEnded_ = true;
    if (modalLoop_) modalLoop_->quit();
    widget_->hide();
    return;
  }
  if (!context_.isMain) {
    widget_->hide();
    return;
  }
  if (closed_) return;
  closed_ = true;
  if (context_.onMainClosed) context_.onMainClosed();
  if (onClose) onClose();
  widget_->hide();
  QCoreApplication::exit(0);
}

void QtWindow::showModal() {
  inModal_ = true;
  modalEnded_ = false;
  widget_->setWindowModality(Qt::ApplicationModal);
  // The activation runs before the window reaches the screen. One that hides the window,
  // fills, places and shows it again (the viewer's) would otherwise withdraw it while the
  // window manager was still taking it in, and a busy one could finish that after the
  // withdrawal: the window left off the screen, waited for.
  showAfterActivation_ = !widget_->isVisible();
  if (!showAfterActivation_) show();
  if (onActivate) onActivate();
  if (std::exchange(showAfterActivation_, false) && !modalEnded_) show();
  if (!modalEnded_) {
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
  }
  inModal_ = false;
  widget_->hide();
  widget_->setWindowModality(Qt::NonModal);
}

void QtWindow::activate() {
  if (onActivate) onActivate();
}

void QtWindow::setCaption(std::string_view text) {
  caption_ = fromBytes(text);
  if (!standingIn_) setTitle(caption_);
}

void QtWindow::setOuterBounds(Rect bounds) {
  centreOnShow_ = false;
  // Set while hidden, the bounds wait for the showing, when the frame is known.
  if (widget_->isVisible()) {
    pendingOuterBounds_.reset();
    place(bounds);
  } else {
    pendingOuterBounds_ = bounds;
  }
}

Rect QtWindow::outerBounds() const {
  const x11::FrameExtents f = frame();
  const QRect client = widget_->geometry();
  return {client.x() - f.left, client.y() - f.top, client.width() + f.left + f.right,
          client.height() + f.top + f.bottom};
}

}  // namespace murivane::qt
