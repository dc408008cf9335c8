#pragma once

#include <QListView>

#include "platform/controls.h"
#include "platform/qt/check_list_model.h"

namespace murivane::qt {

// A list with a check box per line, drawn from the logic's source through a model. It never
// changes a mark itself: a click on a box, Space, "+" and "-" are reported as requests, and
// the logic sets the marks back.
class CheckListWidget : public QListView, public CheckListView {
 public:
  CheckListWidget(int itemHeight, QWidget* parent);

  void setSource(const CheckListSource& source) override { model_.setSource(source); }
  void linesReset() override { model_.linesReset(); }
  void lineAppended() override { model_.lineAppended(); }
  void lineChanged(int index) override { model_.lineChanged(index); }
  void marksChanged() override { model_.marksChanged(); }
  int selectedIndex() const override;

  // Takes the present height as the designed one and shortens the list to the most whole
  // lines that fit in it, as the native list does unless told otherwise: no part of a line
  // shows at the bottom.
  void keepWholeLines();

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The line whose check box is under the point, or -1.
  int boxAt(QPoint point) const;

  CheckListModel model_;
  int itemHeight_;
  int designedHeight_ = 0;  // 0 until keepWholeLines
};

}  // namespace murivane::qt
