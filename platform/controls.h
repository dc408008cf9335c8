#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/types.h"

namespace murivane {

// The controls a backend builds from a window design. They hold what the user sees and
// report what the user does; what the program makes of it is the logic's.

// A label is as large as its text in its font: when it is created and whenever its caption is
// set (a design's width and height of 0 ask for exactly that). A right-aligned label keeps the
// right edge its design gives it, so a longer text grows to the left; any other keeps its left
// edge. The logic never sizes a label itself.
class Label {
 public:
  virtual ~Label() = default;
  virtual void setCaption(std::string_view text) = 0;
  virtual std::string caption() const = 0;
};

class Button {
 public:
  virtual ~Button() = default;
  std::function<void()> onClick;
};

// The user toggles it; the program reads and sets it. No event.
class CheckBox {
 public:
  virtual ~CheckBox() = default;
  virtual bool checked() const = 0;
  virtual void setChecked(bool on) = 0;
};

enum class ArrowDirection { Up, Down };

// A pair of arrows. It keeps no position of its own: the logic's up/down model does, so that
// the rule "a press at a bound reports no click" exists once for every backend. Every press
// ends in one release: when its window hides (or closes) while an arrow is held, the pair
// reports the release itself, so that no repeat runs on unseen and the next press counts.
class UpDownArrows {
 public:
  virtual ~UpDownArrows() = default;
  // The text shown while the pointer rests on the arrows; empty shows nothing.
  virtual void setHint(std::string_view text) = 0;
  std::function<void(ArrowDirection)> onArrow;  // a press, and each automatic repeat while held
  std::function<void()> onRelease;              // the mouse button released after a press
};

// One line of a check list as a value: its text and its mark.
struct CheckListLine {
  std::string text;
  bool checked = false;
  bool operator==(const CheckListLine&) const = default;
};

// What a check list shows. The view keeps no copy of the lines: it asks as it draws.
class CheckListSource {
 public:
  virtual ~CheckListSource() = default;
  virtual int lineCount() const = 0;
  virtual std::string_view lineText(int index) const = 0;  // valid until the next change
  virtual bool lineChecked(int index) const = 0;
};

// A list with a check box per line. It shows its source's lines and reports the user's mark
// changes as requests; the logic decides, sets the marks in its store and tells the view.
class CheckListView {
 public:
  virtual ~CheckListView() = default;
  // Called once by the owner before any other call; the source outlives the view.
  virtual void setSource(const CheckListSource& source) = 0;
  // The lines were replaced, inserted or re-ordered: the view reads the count again and
  // drops its selection.
  virtual void linesReset() = 0;
  // One line was added after the last one; selection and scroll position stay.
  virtual void lineAppended() = 0;
  // The mark of one line changed.
  virtual void lineChanged(int index) = 0;
  // Every mark may have changed (the "+" and "-" keys); lines and selection stay.
  virtual void marksChanged() = 0;
  virtual int selectedIndex() const = 0;    // -1 when no line is selected
  std::function<void(int)> onToggleMark;    // click on a line's box, or Space on the selected line
  std::function<void(bool)> onSetAllMarks;  // "+" (true) or "-" (false)
  std::function<void()> onDoubleClick;
};

// Shows a bitmap at its top-left corner without scaling; pixels of the key colour, when one
// is given, let whatever lies beneath show through.
class Picture {
 public:
  virtual ~Picture() = default;
  // Takes the bitmap: a large picture handed over with std::move is held once, not twice.
  virtual void setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) = 0;
  virtual void clear() = 0;
  virtual void setBounds(Rect bounds) = 0;
  virtual Rect bounds() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void setHint(std::string_view text) = 0;
  std::function<void()> onDoubleClick;
};

}  // namespace murivane
