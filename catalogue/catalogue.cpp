/*
 * Keeps a list of names with check marks and tells the view about changes to its lines. The lines
 * are changed first and the view is told second, so a view that reads back through text() and
 * checked() gets the new state. While sorted_ is on, add() and assign() keep the lines in nameLess
 * order. toggleMark() and setAllMarks() also run the onClickCheck callback; setChecked() alone
 * tells only the view.
 */
#include "catalogue/catalogue.h"

#include <algorithm>

#include "catalogue/collation.h"
#include "platform/error.h"

namespace murivane {
namespace {

bool lineLess(const CheckListLine& a, const CheckListLine& b) {
  return nameLess(a.text, b.text);
}

}  // namespace

Catalogue::Catalogue(CheckListView& view) : view_(view) {
  view_.setSource(*this);
}

void Catalogue::checkIndex(int index) const {
  if (index < 0 || index >= count()) throw ListIndexError(index);
}

const std::string& Catalogue::text(int index) const {
  checkIndex(index);
  return lines_[static_cast<std::size_t>(index)].text;
}

bool Catalogue::checked(int index) const {
  checkIndex(index);
  return lines_[static_cast<std::size_t>(index)].checked;
}

void Catalogue::setChecked(int index, bool checked) {
  checkIndex(index);
  lines_[static_cast<std::size_t>(index)].checked = checked;
  view_.lineChanged(index);
}

int Catalogue::add(std::string name) {
  CheckListLine line{std::move(name), false};
  // In sorted mode a name not less than the last one belongs at the end anyway, so names arriving
  // in order need neither the search nor a full reset.
  if (!sorted_ || lines_.empty() || !lineLess(line, lines_.back())) {
    lines_.push_back(std::move(line));
    view_.lineAppended();
    return count() - 1;
  }
  const auto place = std::upper_bound(lines_.begin(), lines_.end(), line, lineLess);
  // Worked out before the insert, which invalidates the iterator. With a and c held, adding b
  // gives place 1.
  const auto index = static_cast<int>(place - lines_.begin());
  lines_.insert(place, std::move(line));
  view_.linesReset();
  return index;
}

void Catalogue::clear() {
  lines_.clear();
  view_.linesReset();
}

void Catalogue::assign(std::vector<CheckListLine> lines) {
  lines_ = std::move(lines);
  if (sorted_) sortLines();
  view_.linesReset();
}

void Catalogue::sortLines() {
  // Stable, so names that compare equal (only exact duplicates can) keep their order.
  std::stable_sort(lines_.begin(), lines_.end(), lineLess);
}

void Catalogue::setSorted(bool on) {
  if (on == sorted_) return;
  sorted_ = on;
  // Switching off leaves the lines in their sorted order.
  if (!on) return;
  sortLines();
  view_.linesReset();
}

void Catalogue::toggleMark(int index) {
  setChecked(index, !checked(index));
  reportClickCheck();
}

void Catalogue::setAllMarks(bool checked) {
  for (CheckListLine& line : lines_) line.checked = checked;
  view_.marksChanged();
  reportClickCheck();
}

void Catalogue::reportClickCheck() {
  if (onClickCheck) onClickCheck();
}

}  // namespace murivane
