#include "platform/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>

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
  box.exec();
  return box.clickedButton() == ok ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace murivane::qt
