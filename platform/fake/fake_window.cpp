/*
 * Turns a test's user gestures into the callbacks a real window would deliver. Apart from letting
 * go of an arrow, a gesture gets through only while its window is visible and no message box or
 * other modal window blocks it; otherwise it is silently dropped. FakeWindow builds and owns its
 * controls and registers with the platform, which decides on blocked input and runs modal
 * sessions. The check list keeps its own copy of the marks, refreshed only when told, while texts
 * come straight from the source.
 */
#include "platform/fake/fake_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/common/label_bounds.h"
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

FakeLabel::FakeLabel(FakeWindow& window, ControlDesign design)
    : FakeControl(window, std::move(design)), bounds_(design_.bounds) {
  setCaption(design_.caption);
}

void FakeLabel::setCaption(std::string_view text) {
  caption_ = text;
  // A label without a font of its own takes the window's.
  const int pixelHeight =
      design_.font.pixelHeight > 0 ? design_.font.pixelHeight : window_.design().font.pixelHeight;
  // Text is measured without a real font, at half the pixel height per byte: 5 bytes at height 16
  // count as 40 by 16.
  bounds_ =
      fittedLabelBounds(design_, {static_cast<int>(text.size()) * (pixelHeight / 2), pixelHeight});
}

void FakeButton::click() {
  if (acceptsInput()) deliver(onClick);
}

void FakeCheckBox::click() {
  if (acceptsInput()) checked_ = !checked_;
}

FakeUpDownArrows::FakeUpDownArrows(FakeWindow& window, ControlDesign design, FakeClock& clock,
                                   bool showsHint)
    : FakeControl(window, std::move(design)),
      clock_(clock),
      timer_(clock.add([this] { repeat_.timerFired(); })),
      repeat_(
          *this, [this](std::uint32_t ms) { clock_.start(timer_, ms, ms); },
          [this] { clock_.stop(timer_); }),
      showsHint_(showsHint) {}

FakeUpDownArrows::~FakeUpDownArrows() {
  clock_.remove(timer_);
}

void FakeUpDownArrows::press(ArrowDirection direction) {
  if (acceptsInput()) repeat_.press(direction);
}

void FakeUpDownArrows::release() {
  // Not checked against acceptsInput, so arrows held when a box opens or the window hides can
  // still be let go.
  repeat_.release();
}

void FakeCheckList::setSource(const CheckListSource& source) {
  if (source_) throw std::logic_error("check list source set twice");
  // Only the address is kept, so the source must outlive its use by this list.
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
  // Text is read live but the mark comes from the copy, so a change the list was not told of shows
  // up as an old mark.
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
  // The mark is not flipped here; it changes only when the handler's side reports back through
  // lineChanged or marksChanged.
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
  buildControls(design_, byName_, [this](const ControlDesign& control, bool showsHint) {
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
        made = std::make_unique<FakeUpDownArrows>(*this, control, platform_.clock(), showsHint);
        break;
      case ControlKind::CheckList:
        made = std::make_unique<FakeCheckList>(*this, control);
        break;
      case ControlKind::Picture:
        made = std::make_unique<FakePicture>(*this, control, showsHint);
        break;
    }
    // controls_ owns the control, and the pointer handed back stays good when the vector grows,
    // since only the unique_ptr moves.
    controls_.push_back(std::move(made));
    return controls_.back().get();
  });
  // Comes last, so a constructor that throws earlier leaves no pointer behind in the platform.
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
  // An outer size of 300 by 200 on a 1024 by 768 screen lands at 362, 284.
  outer_.left = (screen.width - outer_.width) / 2;
  outer_.top = (screen.height - outer_.height) / 2;
}

void FakeWindow::show() {
  centreOnFirstShow();
  visible_ = true;
}

void FakeWindow::hide() {
  becomeHidden();
}

void FakeWindow::becomeHidden() {
  visible_ = false;
  // Held arrows would otherwise keep their job ticking on the clock after the window has gone.
  for (auto& control : controls_)
    if (auto* arrows = dynamic_cast<FakeUpDownArrows*>(control.get())) arrows->release();
}

void FakeWindow::close() {
  if (platform_.isMainWindow(*this)) {
    // Only the main window reports onClose, and does so while still visible. Its closing ends the
    // program; clearing modal_ in the next branch is how showModal learns that its window was
    // closed.
    deliver(onClose);
    becomeHidden();
    platform_.mainWindowClosed();
  } else if (modal_) {
    becomeHidden();
    modal_ = false;
  } else {
    becomeHidden();
  }
}

void FakeWindow::showModal() {
  ++modalShowings_;
  modal_ = true;
  show();
  platform_.modalBegins(*this);
  deliver(onActivate);
  // The activation handler may have closed the window already; then the user never gets to act in
  // it.
  if (modal_) platform_.runModalSession(*this);
  platform_.modalEnds(*this);
  // Still modal means that nobody closed it during the session, so it is closed here and showModal
  // never returns with the window open.
  if (modal_) close();
}

void FakeWindow::doubleClick() {
  if (acceptsInput()) deliver(onDoubleClick);
}

}  // namespace murivane
