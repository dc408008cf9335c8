#include "platform/fake/fake_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/fake/fake_platform.h"

namespace murivane {
namespace {

void deliver(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace

bool FakeControl::acceptsInput() const {
  return window_.acceptsInput();
}

void FakeButton::click() {
  if (acceptsInput()) deliver(onClick);
}

void FakeCheckBox::click() {
  if (acceptsInput()) checked_ = !checked_;
}

FakeUpDownArrows::FakeUpDownArrows(FakeWindow& window, ControlDesign design, FakeClock& clock)
    : FakeControl(window, std::move(design)), clock_(clock), repeat_(clock.add([this] {
        if (onArrow) onArrow(held_);
      })) {}

FakeUpDownArrows::~FakeUpDownArrows() {
  clock_.remove(repeat_);
}

void FakeUpDownArrows::press(ArrowDirection direction) {
  if (!acceptsInput()) return;
  held_ = direction;
  clock_.start(repeat_, kRepeatDelayMs, kRepeatIntervalMs);
  if (onArrow) onArrow(direction);
}

void FakeUpDownArrows::release() {
  if (!repeat_.running) return;
  clock_.stop(repeat_);
  deliver(onRelease);
}

void FakeCheckList::setSource(const CheckListSource& source) {
  if (source_) throw std::logic_error("check list source set twice");
  source_ = &source;
  linesReset();
}

const CheckListSource& FakeCheckList::source() const {
  if (!source_) throw std::logic_error("check list used before its source was set");
  return *source_;
}

void FakeCheckList::linesReset() {
  marks_.assign(static_cast<std::size_t>(source().lineCount()), false);
  marksChanged();
  selected_ = -1;
}

void FakeCheckList::lineAppended() {
  if (source().lineCount() != count() + 1)
    throw std::logic_error("check list told of one appended line, the source has " +
                           std::to_string(source().lineCount() - count()) + " more");
  marks_.push_back(source().lineChecked(count()));
}

void FakeCheckList::lineChanged(int index) {
  if (index < 0 || index >= count())
    throw std::logic_error("check list line " + std::to_string(index) + " does not exist");
  marks_[static_cast<std::size_t>(index)] = source().lineChecked(index);
}

void FakeCheckList::marksChanged() {
  for (int i = 0; i < count(); ++i) marks_[static_cast<std::size_t>(i)] = source().lineChecked(i);
}

std::vector<CheckListLine> FakeCheckList::lines() const {
  std::vector<CheckListLine> lines;
  for (int i = 0; i < count(); ++i)
    lines.push_back({std::string(source().lineText(i)), marks_[static_cast<std::size_t>(i)]});
  return lines;
}

std::vector<std::string> FakeCheckList::texts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < count(); ++i) texts.emplace_back(source().lineText(i));
  return texts;
}

void FakeCheckList::select(int index) {
  if (acceptsInput() && index >= 0 && index < count()) selected_ = index;
}

void FakeCheckList::clickBox(int index) {
  if (!acceptsInput()) return;
  select(index);
  if (onToggleMark) onToggleMark(index);
}

void FakeCheckList::pressSpace() {
  if (acceptsInput() && selected_ >= 0 && onToggleMark) onToggleMark(selected_);
}

void FakeCheckList::pressPlus() {
  if (acceptsInput() && onSetAllMarks) onSetAllMarks(true);
}

void FakeCheckList::pressMinus() {
  if (acceptsInput() && onSetAllMarks) onSetAllMarks(false);
}

void FakeCheckList::doubleClick(int index) {
  if (!acceptsInput()) return;
  select(index);
  deliver(onDoubleClick);
}

void FakePicture::doubleClick() {
  if (acceptsInput() && visible_) deliver(onDoubleClick);
}

FakeWindow::FakeWindow(FakePlatform& platform, const WindowDesign& design)
    : platform_(platform), design_(design), caption_(design.caption) {
  outer_ = {0, 0, design.clientSize.width + kFrameWidth, design.clientSize.height + kFrameHeight};
  for (const ControlDesign& control : design.controls) {
    std::unique_ptr<FakeControl> made;
    switch (control.kind) {
      case ControlKind::Label:
        made = std::make_unique<FakeLabel>(*this, control);
        break;
      case ControlKind::FlatButton:
      case ControlKind::PushButton:
        made = std::make_unique<FakeButton>(*this, control);
        break;
      case ControlKind::CheckBox:
        made = std::make_unique<FakeCheckBox>(*this, control);
        break;
      case ControlKind::UpDown:
        made = std::make_unique<FakeUpDownArrows>(*this, control, platform.clock());
        break;
      case ControlKind::CheckList:
        made = std::make_unique<FakeCheckList>(*this, control);
        break;
      case ControlKind::Picture:
        made = std::make_unique<FakePicture>(*this, control);
        break;
    }
    controls_.emplace(control.name, std::move(made));
  }
  platform_.windowCreated(*this);
}

FakeWindow::~FakeWindow() {
  platform_.windowDestroyed(*this);
}

bool FakeWindow::acceptsInput() const {
  return visible_ && !platform_.inputBlockedFor(*this);
}

void FakeWindow::centreOnFirstShow() {
  if (shownBefore_) return;
  shownBefore_ = true;
  if (!design_.centredOnFirstShow) return;
  Size screen = platform_.screenSize();
  outer_.left = (screen.width - outer_.width) / 2;
  outer_.top = (screen.height - outer_.height) / 2;
}

void FakeWindow::show() {
  centreOnFirstShow();
  visible_ = true;
}

void FakeWindow::close() {
  if (platform_.isMainWindow(*this)) {
    deliver(onClose);
    visible_ = false;
    platform_.mainWindowClosed();
  } else if (modal_) {
    visible_ = false;
    modal_ = false;
  } else {
    visible_ = false;
  }
}

void FakeWindow::showModal() {
  ++modalShowings_;
  modal_ = true;
  show();
  platform_.modalBegins(*this);
  deliver(onActivate);
  if (modal_) platform_.runModalSession(*this);
  platform_.modalEnds(*this);
  if (modal_) close();
}

void FakeWindow::doubleClick() {
  if (acceptsInput()) deliver(onDoubleClick);
}

}  // namespace murivane
