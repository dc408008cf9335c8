#include "platform/qt/check_list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>

#include "platform/qt/design_look.h"

namespace murivane::qt {

CheckListWidget::CheckListWidget(int itemHeight, QWidget* parent)
    : QListWidget(parent), itemHeight_(itemHeight) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CheckListWidget::setLines(std::span<const CheckListLine> lines) {
  clear();
  for (const auto& line : lines) appendLine(line);
  setCurrentRow(-1);
}

void CheckListWidget::appendLine(const CheckListLine& line) {
  auto* item = new QListWidgetItem(fromBytes(line.text));
  // Selectable but not user-checkable: the view draws the mark without toggling it.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setData(Qt::CheckStateRole, line.checked ? Qt::Checked : Qt::Unchecked);
  if (itemHeight_ > 0) item->setSizeHint(QSize(0, itemHeight_));
  addItem(item);
}

void CheckListWidget::setChecked(int index, bool checked) {
  QListWidgetItem* line = item(index);
  if (!line) throw std::logic_error("check list line " + std::to_string(index) + " does not exist");
  line->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
}

int CheckListWidget::selectedIndex() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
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
  QListWidget::mousePressEvent(event);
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
  QListWidget::mouseDoubleClickEvent(event);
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
  QListWidget::keyPressEvent(event);
}

}  // namespace murivane::qt
