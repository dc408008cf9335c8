#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/arrow_repeat.h"
#include "platform/common/control_table.h"
#include "platform/design.h"
#include "platform/fake/fake_clock.h"
#include "platform/window.h"

namespace murivane {

class FakePlatform;
class FakeWindow;

// Each fake control keeps what a user would see and offers the user's actions. An action on a
// window that a modal window or box covers is ignored, as on a real desktop.
class FakeControl {
 public:
  FakeControl(FakeWindow& window, ControlDesign design)
      : window_(window), design_(std::move(design)) {}
  virtual ~FakeControl() = default;
  const ControlDesign& design() const { return design_; }

 protected:
  bool acceptsInput() const;
  FakeWindow& window_;
  ControlDesign design_;
};

class FakeLabel : public Label, public FakeControl {
 public:
  FakeLabel(FakeWindow& window, ControlDesign design);
  void setCaption(std::string_view text) override;
  std::string caption() const override { return caption_; }

  // Where the label is, sized to its caption by the fake's font metric: every character half
  // the font's pixel height wide, one line the pixel height high.
  Rect bounds() const { return bounds_; }

 private:
  std::string caption_;
  Rect bounds_;
};

class FakeButton : public Button, public FakeControl {
 public:
  using FakeControl::FakeControl;
  void click();
};

class FakeCheckBox : public CheckBox, public FakeControl {
 public:
  using FakeControl::FakeControl;
  bool checked() const override { return checked_; }
  void setChecked(bool on) override { checked_ = on; }
  void click();  // the user toggles it

 private:
  bool checked_ = false;
};

// The arrows run the repeat every backend runs (ArrowRepeat), on the virtual clock.
class FakeUpDownArrows : public UpDownArrows, public FakeControl {
 public:
  FakeUpDownArrows(FakeWindow& window, ControlDesign design, FakeClock& clock, bool showsHint);
  ~FakeUpDownArrows() override;
  void setHint(std::string_view text) override { hint_ = text; }
  // The text shown while the pointer rests on the arrows: none unless they show hints.
  std::string hint() const { return showsHint_ ? hint_ : std::string(); }

  void press(ArrowDirection direction);  // and hold until release()
  void release();                        // also when the window hides during a press
  // The pointer moved with the button down: onto an arrow, or off the pair (none).
  void movePointer(std::optional<ArrowDirection> over) { repeat_.pointerOver(over); }
  void click(ArrowDirection direction) {
    press(direction);
    release();
  }

 private:
  FakeClock& clock_;
  FakeClock::Job& timer_;
  ArrowRepeat repeat_;
  bool showsHint_;
  std::string hint_;
};

// Shows what it was told: the count and the marks it read at the last notification, the texts
// read from the source as a real view draws them. A change the logic does not report is not
// shown, as on a real backend.
class FakeCheckList : public CheckListView, public FakeControl {
 public:
  using FakeControl::FakeControl;
  void setSource(const CheckListSource& source) override;
  void linesReset() override;
  void lineAppended() override;
  void lineChanged(int index) override;
  void marksChanged() override;
  int selectedIndex() const override { return selected_; }

  // The lines as shown now.
  std::vector<CheckListLine> lines() const;
  std::vector<std::string> texts() const;

  void select(int index);
  void clickBox(int index);  // selects the line and toggles its mark
  void pressSpace();
  void pressPlus();
  void pressMinus();
  void doubleClick(int index);  // selects the line, then reports the double click

 private:
  const CheckListSource& source() const;
  int count() const { return static_cast<int>(marks_.size()); }

  const CheckListSource* source_ = nullptr;
  std::vector<bool> marks_;
  int selected_ = -1;
};

class FakePicture : public Picture, public FakeControl {
 public:
  FakePicture(FakeWindow& window, ControlDesign design, bool showsHint)
      : FakeControl(window, design),
        bounds_(design.bounds),
        visible_(design.visible),
        showsHint_(showsHint) {}
  void setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) override {
    bitmap_ = std::move(bitmap);
    key_ = transparentKey;
  }
  void clear() override {
    bitmap_.reset();
    key_.reset();
  }
  void setBounds(Rect bounds) override { bounds_ = bounds; }
  Rect bounds() const override { return bounds_; }
  void setVisible(bool visible) override { visible_ = visible; }
  bool visible() const override { return visible_; }
  void setHint(std::string_view text) override { hint_ = text; }

  const std::optional<Bitmap>& bitmap() const { return bitmap_; }
  const std::optional<Rgb>& transparentKey() const { return key_; }
  // The text shown while the pointer rests on the picture: none unless it shows hints.
  std::string hint() const { return showsHint_ ? hint_ : std::string(); }
  void doubleClick();

 private:
  std::optional<Bitmap> bitmap_;
  std::optional<Rgb> key_;
  Rect bounds_;
  bool visible_;
  bool showsHint_;
  std::string hint_;
};

class FakeWindow : public Window {
 public:
  // Outer size = client size plus this frame.
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 27;

  FakeWindow(FakePlatform& platform, const WindowDesign& design);
  ~FakeWindow() override;

  Label& label(std::string_view name) override { return control<FakeLabel>(name); }
  Button& button(std::string_view name) override { return control<FakeButton>(name); }
  CheckBox& checkBox(std::string_view name) override { return control<FakeCheckBox>(name); }
  UpDownArrows& upDown(std::string_view name) override { return control<FakeUpDownArrows>(name); }
  CheckListView& checkList(std::string_view name) override { return control<FakeCheckList>(name); }
  Picture& picture(std::string_view name) override { return control<FakePicture>(name); }

  void show() override;
  void hide() override;
  bool visible() const override { return visible_; }
  void close() override;
  void showModal() override;
  void setCaption(std::string_view text) override { caption_ = text; }
  void setOuterBounds(Rect bounds) override { outer_ = bounds; }
  Rect outerBounds() const override { return outer_; }

  // What the user sees and does.
  const WindowDesign& design() const { return design_; }
  const std::string& caption() const { return caption_; }
  bool modal() const { return modal_; }
  int modalShowings() const { return modalShowings_; }
  bool acceptsInput() const;
  void closeBox() { close(); }
  void doubleClick();

  template <class T>
  T& control(std::string_view name) {
    return byName_.find<T>(name);
  }

  FakePlatform& platform() { return platform_; }

 private:
  void centreOnFirstShow();
  // Hides the window; a held arrow pair reports its release.
  void becomeHidden();

  FakePlatform& platform_;
  WindowDesign design_;
  std::vector<std::unique_ptr<FakeControl>> controls_;
  ControlTable<FakeControl> byName_;
  std::string caption_;
  Rect outer_;
  bool visible_ = false;
  bool shownBefore_ = false;
  bool modal_ = false;
  int modalShowings_ = 0;
};

}  // namespace murivane
