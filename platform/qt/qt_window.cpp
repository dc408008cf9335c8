#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

#include "platform/qt/check_list_widget.h"
#include "platform/qt/design_look.h"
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

void DesignedWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
      onRestored)
    onRestored();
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
      centreOnShow_(design.centredOnFirstShow) {
  widget_->setWindowTitle(caption_);
  widget_->setFixedSize(design.clientSize.width, design.clientSize.height);
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, colorFor(design.background, palette));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
  widget_->setFont(fontFor(design.font));

  for (const auto& control : design.controls) buildControl(control, design.showHint);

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
  widget_->onRestored = [this] {
    if (!standingIn_) return;
    restoreFromStandIn();
    if (context_.fallback && context_.fallback->onIconClick) context_.fallback->onIconClick();
  };
  if (context_.isMain && context_.fallback)
    context_.fallback->onRetitle = [this] {
      if (standingIn_) widget_->setWindowTitle(context_.fallback->title());
    };
}

QtWindow::~QtWindow() {
  if (context_.isMain && context_.fallback) context_.fallback->onRetitle = nullptr;
}

void QtWindow::buildControl(const ControlDesign& design, bool windowShowsHints) {
  const bool hints = design.showHint || windowShowsHints;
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
  if (auto* button = dynamic_cast<QAbstractButton*>(widget))
    button->setText(fromBytes(design.caption));
  if (auto* label = dynamic_cast<QtLabel*>(widget)) label->setCaption(design.caption);
  widget->setVisible(design.visible);
  if (!controls_.emplace(design.name, widget).second)
    throw std::logic_error("two controls named " + design.name);
}

template <class Control>
Control& QtWindow::find(std::string_view name) const {
  auto it = controls_.find(name);
  Control* control = it == controls_.end() ? nullptr : dynamic_cast<Control*>(it->second);
  if (!control) throw std::logic_error("no control of that kind named " + std::string(name));
  return *control;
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
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void QtWindow::show() {
  if (standingIn_) {
    restoreFromStandIn();
    return;
  }
  widget_->show();
  // The frame's size is known once the window is shown.
  if (centreOnShow_) {
    centreOnShow_ = false;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = widget_->frameGeometry().size();
    widget_->move(screen.x() + (screen.width() - outer.width()) / 2,
                  screen.y() + (screen.height() - outer.height()) / 2);
  }
  if (pendingOuterBounds_) setOuterBounds(*pendingOuterBounds_);
  widget_->raise();
  widget_->activateWindow();
}

void QtWindow::hide() {
  if (context_.isMain && context_.fallback && context_.fallback->standingIn()) {
    standingIn_ = true;
    widget_->setWindowTitle(context_.fallback->title());
    widget_->showMinimized();
    return;
  }
  widget_->hide();
}

void QtWindow::restoreFromStandIn() {
  standingIn_ = false;
  widget_->setWindowTitle(caption_);
  widget_->showNormal();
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
  show();
  if (onActivate) onActivate();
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
  if (!standingIn_) widget_->setWindowTitle(caption_);
}

void QtWindow::setOuterBounds(Rect bounds) {
  // The frame is the window manager's; what it adds is known once the window has been shown.
  const QRect frame = widget_->frameGeometry();
  const QRect client = widget_->geometry();
  const int extraWidth = frame.width() - client.width();
  const int extraHeight = frame.height() - client.height();
  widget_->setFixedSize(std::max(1, bounds.width - extraWidth),
                        std::max(1, bounds.height - extraHeight));
  widget_->move(bounds.left, bounds.top);
  centreOnShow_ = false;
  // Set while hidden, the bounds are set again once the frame is known.
  if (widget_->isVisible())
    pendingOuterBounds_.reset();
  else
    pendingOuterBounds_ = bounds;
}

Rect QtWindow::outerBounds() const {
  const QRect frame = widget_->frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

}  // namespace murivane::qt
