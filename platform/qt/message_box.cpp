#include "platform/qt/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/qt/design_look.h"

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

}  // namespace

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
  box.exec();
  return box.clickedButton() == ok ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace murivane::qt
