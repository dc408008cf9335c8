/*
 * Serves a check list source to Qt's views without copying its lines. Texts and marks are read
 * from the source whenever a view asks, while the row count is kept here and moves only inside the
 * reset and insert notifications. setSource comes first, since reading a line needs the source.
 */
#include "platform/qt/check_list_model.h"

#include <QSize>
#include <stdexcept>
#include <string>

#include "platform/qt/design_look.h"

namespace murivane::qt {

CheckListModel::CheckListModel(int itemHeight, QObject* parent)
    : QAbstractListModel(parent), itemHeight_(itemHeight) {}

const CheckListSource& CheckListModel::source() const {
  if (!source_) throw std::logic_error("check list used before its source was set");
  return *source_;
}

// The source is not owned and must outlive its use by the model. It is stored before linesReset,
// which reads the count from it.
void CheckListModel::setSource(const CheckListSource& source) {
  if (source_) throw std::logic_error("check list source set twice");
  source_ = &source;
  linesReset();
}

void CheckListModel::linesReset() {
  beginResetModel();
  count_ = source().lineCount();
  endResetModel();
}

void CheckListModel::lineAppended() {
  // The new row's index equals the old count: with 3 lines, row 3 is announced and the count then
  // becomes 4.
  beginInsertRows({}, count_, count_);
  ++count_;
  endInsertRows();
}

void CheckListModel::lineChanged(int index) {
  if (index < 0 || index >= count_)
    throw std::logic_error("check list line " + std::to_string(index) + " does not exist");
  const QModelIndex line = this->index(index);
  // Only the mark is announced as changed, so a view need not fetch the text again.
  emit dataChanged(line, line, {Qt::CheckStateRole});
}

void CheckListModel::marksChanged() {
  // An empty list has no first or last index to report.
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::CheckStateRole});
}

int CheckListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return fromBytes(source().lineText(index.row()));
    case Qt::CheckStateRole:
      return source().lineChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::SizeHintRole:
      // Without a positive height, the empty answer leaves the row size to the view's delegate.
      if (itemHeight_ > 0) return QSize(0, itemHeight_);
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
  // Selectable but not user-checkable: the view draws the mark without toggling it.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace murivane::qt
