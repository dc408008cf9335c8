#include "platform/qt/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <vector>

#include "platform/qt/design_look.h"
#include "platform/qt/x11_window.h"

namespace murivane::qt {
namespace {

QMessageBox::Icon iconFor(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A message box sizes itself to its text, and a window manager cuts a title longer than its
// bar's room in the middle ("Mur... V1"). The box is kept wide enough for its title in a bold
// title font, with room for a window manager's icon and three buttons beside it.
void makeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  constexpr int kBarItems = 4;  // an icon and three buttons, each about two lines wide
  const int room =
      metrics.horizontalAdvance(box.windowTitle()) + (2 * kBarItems + 2) * metrics.height();
  grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(),
                0, 1, grid->columnCount());
}

// The boxes open now, the innermost last, each with the window it was brought over.
struct OpenBox {
  QMessageBox* box;
  QPointer<QWidget> over;
};

std::vector<OpenBox>& openBoxes() {
  static std::vector<OpenBox> boxes;
  return boxes;
}

}  // namespace

bool bringMessageBoxForward(QWidget* over) {
  if (openBoxes().empty()) return false;
  OpenBox& open = openBoxes().back();
  if (over) {
    open.over = over;
    x11::setTransientFor(*open.box, *over);
  }
  open.box->raise();
  x11::activate(*open.box);
  return true;
}

MessageResult showMessageBox(const MessageBoxRequest& request) {
  QString text = fromBytes(request.text);
  text.replace("\r\n", "\n").replace('\r', '\n');
  QMessageBox box(iconFor(request.icon), fromBytes(request.caption), text);
  // Messages carry file names; they are never markup.
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  if (request.buttons == MessageButtons::OkCancel) {
    // Esc and the close box answer Cancel.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  } else {
    box.setEscapeButton(ok);
  }
  makeRoomForTitle(box);
  openBoxes().push_back({&box, nullptr});
  box.exec();
  const QPointer<QWidget> over = openBoxes().back().over;
  openBoxes().pop_back();
  if (over && over->isVisible()) x11::activate(*over);
  return box.clickedButton() == ok ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace murivane::qt
