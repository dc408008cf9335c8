#pragma once

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "platform/controls.h"
#include "platform/design.h"

namespace murivane::qt {

// Static text that keeps its size to its text, like the designs expect: a right-aligned label
// keeps its right edge and grows to the left.
class QtLabel : public QLabel, public Label {
 public:
  QtLabel(const ControlDesign& design, QWidget* parent);
  void setCaption(std::string_view text) override;
  std::string caption() const override;

 private:
  ControlDesign design_;
};

// A button of either look, reporting clicks. Holding the focus, it is pressed by Enter as well
// as by Space, as the designs' windows expect of their "OK".
template <class Base>
class QtButton : public Base, public Button {
 public:
  explicit QtButton(QWidget* parent) : Base(parent) {
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
      if (onClick) onClick();
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
      this->click();
    else
      Base::keyPressEvent(event);
  }
};
using QtFlatButton = QtButton<QToolButton>;
using QtPushButton = QtButton<QPushButton>;

class QtCheckBox : public QCheckBox, public CheckBox {
 public:
  explicit QtCheckBox(QWidget* parent) : QCheckBox(parent) {}
  bool checked() const override { return isChecked(); }
  void setChecked(bool on) override { QAbstractButton::setChecked(on); }
};

}  // namespace murivane::qt
