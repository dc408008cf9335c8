#include "platform/qt/check_list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <QStyle>
#include <algorithm>

namespace murivane::qt {

CheckListWidget::CheckListWidget(int itemHeight, QWidget* parent)
    : QListView(parent), model_(itemHeight, this), itemHeight_(itemHeight) {
  setModel(&model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the first line is measured, so 100,000 lines lay out as fast as ten.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The native list scrolls up and down only; a long name is cut at the edge.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CheckListWidget::keepWholeLines() {
  if (designedHeight_ == 0) designedHeight_ = height();
  if (itemHeight_ <= 0) return;
  // The frame is all that lies between the list's height and its lines'.
  const int frame = height() - contentsRect().height();
  const int lines = std::max(1, (designedHeight_ - frame) / itemHeight_);
  resize(width(), frame + lines * itemHeight_);
}

void CheckListWidget::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  // Another style may draw another frame.
  if (event->type() == QEvent::StyleChange && designedHeight_ > 0) keepWholeLines();
}

int CheckListWidget::selectedIndex() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

int CheckListWidget::boxAt(QPoint point) const {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return -1;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
  return box.contains(point) ? index.row() : -1;
}

void CheckListWidget::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int line = boxAt(event->position().toPoint());
  if (line >= 0 && onToggleMark) onToggleMark(line);
}

void CheckListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second press of a quick double click on a box is one more click on it.
  const int line = boxAt(event->position().toPoint());
  if (line >= 0) {
    if (onToggleMark) onToggleMark(line);
    return;
  }
  QListView::mouseDoubleClickEvent(event);
  if (onDoubleClick) onDoubleClick();
}

void CheckListWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    const int line = selectedIndex();
    if (line >= 0 && onToggleMark) onToggleMark(line);
    return;
  }
  if (event->text() == "+" || event->text() == "-") {
    if (onSetAllMarks) onSetAllMarks(event->text() == "+");
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace murivane::qt
