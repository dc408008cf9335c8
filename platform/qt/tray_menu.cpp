#include "platform/qt/tray_menu.h"

#include <QActionGroup>

#include "platform/qt/design_look.h"

namespace murivane::qt {
namespace {

// "&" marks a mnemonic in an action's text; the menu shows the texts as they are.
QString actionText(const std::string& text) {
  return fromBytes(text).replace('&', "&&");
}

}  // namespace

void fillMenu(QMenu& target, const Menu& menu, const std::function<void(int id)>& chosen) {
  target.clear();
  // Groups and submenus belong to the menu, so that clear() of the next fill ends them too.
  for (QObject* child : target.findChildren<QObject*>(Qt::FindDirectChildrenOnly))
    if (qobject_cast<QActionGroup*>(child) || qobject_cast<QMenu*>(child)) child->deleteLater();
  QActionGroup* radios = nullptr;
  for (const MenuItem& item : menu) {
    if (item.kind != MenuItem::Kind::Radio) radios = nullptr;
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        target.addSeparator();
        continue;
      case MenuItem::Kind::Submenu: {
        auto* submenu = new QMenu(actionText(item.text), &target);
        fillMenu(*submenu, item.items, chosen);
        submenu->setEnabled(item.enabled);
        target.addMenu(submenu);
        continue;
      }
      default:
        break;
    }
    QAction* action = target.addAction(actionText(item.text));
    action->setEnabled(item.enabled);
    if (item.kind == MenuItem::Kind::Check || item.kind == MenuItem::Kind::Radio) {
      action->setCheckable(true);
      action->setChecked(item.checked);
    }
    if (item.kind == MenuItem::Kind::Radio) {
      if (!radios) radios = new QActionGroup(&target);
      radios->addAction(action);
    }
    // The choice waits for the menu to close and its event to end: the handler may hide the
    // icon whose event delivered it.
    QObject::connect(action, &QAction::triggered, &target, [&target, chosen, id = item.id] {
      QMetaObject::invokeMethod(
          &target, [chosen, id] { chosen(id); }, Qt::QueuedConnection);
    });
  }
}

}  // namespace murivane::qt
