/*
 * Changes the stored names and marks first and then tells the view what changed, because the view
 * reads its lines back from here as it draws. Marks changed through toggleMark or setAllMarks also
 * end in onClickCheck, while setChecked alone does not call it.
 */
#include "ui/catalogue.h"

#include "core/error.h"

namespace murivane {

Catalogue::Catalogue(CheckListView& view) : view_(view) {
  view_.setSource(*this);
}

void Catalogue::checkIndex(int index) const {
  if (index < 0 || index >= count()) throw ListIndexError(index);
}

std::string_view Catalogue::text(int index) const {
  checkIndex(index);
  return entries_.name(index);
}

bool Catalogue::checked(int index) const {
  checkIndex(index);
  return entries_.marked(index);
}

void Catalogue::setChecked(int index, bool checked) {
  checkIndex(index);
  entries_.setMark(index, checked);
  view_.lineChanged(index);
}

int Catalogue::add(std::string_view name) {
  const int place = sorted_ ? entries_.sortedPlace(name) : count();
  entries_.insert(place, name, false);
  // The name is already inserted, so count() has grown: after 3 lines, place 3 equals 4 - 1 and is
  // an append, while place 1 shifts the later lines and needs a full reset.
  if (place == count() - 1)
    view_.lineAppended();
  else
    view_.linesReset();
  return place;
}

void Catalogue::clear() {
  entries_.clear();
  view_.linesReset();
}

void Catalogue::assign(NameStore entries) {
  entries_ = std::move(entries);
  if (sorted_) entries_.sortByName();
  view_.linesReset();
}

void Catalogue::setSorted(bool on) {
  if (on == sorted_) return;
  sorted_ = on;
  if (!on) return;
  entries_.sortByName();
  view_.linesReset();
}

void Catalogue::toggleMark(int index) {
  setChecked(index, !checked(index));
  reportClickCheck();
}

void Catalogue::setAllMarks(bool checked) {
  entries_.setAllMarks(checked);
  view_.marksChanged();
  reportClickCheck();
}

void Catalogue::reportClickCheck() {
  if (onClickCheck) onClickCheck();
}

}  // namespace murivane
