#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  FakeLabel(FakeWindow& window, ControlDesign design)
      : FakeControl(window, design), caption_(design.caption) {}
  void setCaption(std::string_view text) override { caption_ = text; }
  std::string caption() const override { return caption_; }

 private:
  std::string caption_;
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

class FakeUpDownArrows : public UpDownArrows, public FakeControl {
 public:
  // The automatic repeat of a held arrow: the first repeat comes this long after the press,
  // then one every interval.
  static constexpr std::uint32_t kRepeatDelayMs = 500;
  static constexpr std::uint32_t kRepeatIntervalMs = 100;

  FakeUpDownArrows(FakeWindow& window, ControlDesign design, FakeClock& clock);
  ~FakeUpDownArrows() override;
  void setHint(std::string_view text) override { hint_ = text; }
  const std::string& hint() const { return hint_; }

  void press(ArrowDirection direction);  // and hold until release()
  void release();
  void click(ArrowDirection direction) {
    press(direction);
    release();
  }

 private:
  FakeClock& clock_;
  FakeClock::Job& repeat_;
  ArrowDirection held_ = ArrowDirection::Up;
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
  FakePicture(FakeWindow& window, ControlDesign design)
      : FakeControl(window, design), bounds_(design.bounds), visible_(design.visible) {}
  void setBitmap(const Bitmap& bitmap, std::optional<Rgb> transparentKey) override {
    bitmap_ = bitmap;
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
  const std::string& hint() const { return hint_; }
  void doubleClick();

 private:
  std::optional<Bitmap> bitmap_;
  std::optional<Rgb> key_;
  Rect bounds_;
  bool visible_;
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
  void hide() override { visible_ = false; }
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
    auto found = controls_.find(std::string(name));
    if (found == controls_.end()) throw std::logic_error("no control " + std::string(name));
    T* typed = dynamic_cast<T*>(found->second.get());
    if (!typed) throw std::logic_error("control " + std::string(name) + " is of another kind");
    return *typed;
  }

  FakePlatform& platform() { return platform_; }

 private:
  void centreOnFirstShow();

  FakePlatform& platform_;
  WindowDesign design_;
  std::map<std::string, std::unique_ptr<FakeControl>> controls_;
  std::string caption_;
  Rect outer_;
  bool visible_ = false;
  bool shownBefore_ = false;
  bool modal_ = false;
  int modalShowings_ = 0;
};

}  // namespace murivane
