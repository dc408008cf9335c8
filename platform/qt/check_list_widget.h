#pragma once

#include <QListWidget>

#include "platform/controls.h"

namespace murivane::qt {

// A list with a check box per line. It never changes a mark itself: a click on a box, Space,
// "+" and "-" are reported as requests, and the logic sets the marks back.
class CheckListWidget : public QListWidget, public CheckListView {
 public:
  CheckListWidget(int itemHeight, QWidget* parent);

  void setLines(std::span<const CheckListLine> lines) override;
  void appendLine(const CheckListLine& line) override;
  void setChecked(int index, bool checked) override;
  int selectedIndex() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The line whose check box is under the point, or -1.
  int boxAt(QPoint point) const;

  int itemHeight_;
};

}  // namespace murivane::qt
