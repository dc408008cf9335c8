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

Catalogue::Catalogue(CheckListView& view) : view_(view) {}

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
  view_.setChecked(index, checked);
}

int Catalogue::add(std::string name) {
  CheckListLine line{std::move(name), false};
  if (!sorted_ || lines_.empty() || !lineLess(line, lines_.back())) {
    view_.appendLine(line);
    lines_.push_back(std::move(line));
    return count() - 1;
  }
  const auto place = std::upper_bound(lines_.begin(), lines_.end(), line, lineLess);
  const auto index = static_cast<int>(place - lines_.begin());
  lines_.insert(place, std::move(line));
  view_.setLines(lines_);
  return index;
}

void Catalogue::clear() {
  lines_.clear();
  view_.setLines(lines_);
}

void Catalogue::assign(std::vector<CheckListLine> lines) {
  lines_ = std::move(lines);
  if (sorted_) sortLines();
  view_.setLines(lines_);
}

void Catalogue::sortLines() {
  // Stable, so names that compare equal (only exact duplicates can) keep their order.
  std::stable_sort(lines_.begin(), lines_.end(), lineLess);
}

void Catalogue::setSorted(bool on) {
  if (on == sorted_) return;
  sorted_ = on;
  if (!on) return;
  sortLines();
  view_.setLines(lines_);
}

void Catalogue::toggleMark(int index) {
  setChecked(index, !checked(index));
  reportClickCheck();
}

void Catalogue::setAllMarks(bool checked) {
  // Line by line, so the view keeps its selection.
  for (int i = 0; i < count(); ++i) setChecked(i, checked);
  reportClickCheck();
}

void Catalogue::reportClickCheck() {
  if (onClickCheck) onClickCheck();
}

}  // namespace murivane
