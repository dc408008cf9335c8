#pragma once

#include <functional>
#include <string_view>

#include "catalogue/name_store.h"
#include "platform/controls.h"

namespace murivane {

// The image catalogue as the check list `listbox1` holds it: names with their marks, in
// display order, held once in a compact store and shown through the backend's view, which
// reads them from here as it draws. It does what the check list control does: index checks,
// the sorted mode that keeps marks with their names, and turning the user's mark requests into
// marks and a mark-change report. The owner wires the view's requests to toggleMark and
// setAllMarks.
class Catalogue : public CheckListSource {
 public:
  explicit Catalogue(CheckListView& view);
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  int count() const { return entries_.count(); }
  // ListIndexError for an index outside 0 .. count - 1. The text is valid until the next change.
  std::string_view text(int index) const;
  bool checked(int index) const;
  // Sets a mark; reports no change.
  void setChecked(int index, bool checked);
  bool anyChecked() const { return entries_.anyMarked(); }

  // What the view reads as it draws.
  int lineCount() const override { return count(); }
  std::string_view lineText(int index) const override { return text(index); }
  bool lineChecked(int index) const override { return checked(index); }

  // Unsorted: the new line becomes the last. Sorted: it goes to its place. Returns its index.
  int add(std::string_view name);
  void clear();
  // Replaces all lines at once (sorted mode sorts them), so a long list file reaches the view
  // in one step.
  void assign(NameStore entries);
  const NameStore& entries() const { return entries_; }

  bool sorted() const { return sorted_; }
  // On: re-orders all lines by nameLess, each keeping its mark. Off: the order stays.
  void setSorted(bool on);

  // The selected line, or -1.
  int selectedIndex() const { return view_.selectedIndex(); }

  // The user's requests: a click on a line's box or Space toggles one mark, "+" ticks and "-"
  // unticks every line. Each reports the change through onClickCheck.
  void toggleMark(int index);
  void setAllMarks(bool checked);

  // Runs after the user changed marks.
  std::function<void()> onClickCheck;

 private:
  void checkIndex(int index) const;
  void reportClickCheck();

  CheckListView& view_;
  NameStore entries_;
  bool sorted_ = false;
};

}  // namespace murivane
