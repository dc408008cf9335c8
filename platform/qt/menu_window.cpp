#include "platform/qt/menu_window.h"

#include <unistd.h>

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/sway_ipc.h"

namespace murivane::qt {
namespace {

// The compositor knows the window once Qt has drawn and committed it: a few frames.
constexpr int kPlacementTries = 50;
constexpr int kPlacementTryMs = 40;
constexpr char kMadeWindow[] = "murivaneMenuWindow";

QRect rectOf(const QJsonObject& node) {
  const QJsonObject rect = node["rect"].toObject();
  return {rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt()};
}

// The menu's container, its output and the usable area of its workspace (the output less the
// bar), found in sway's tree by the process and the title.
struct Placed {
  qint64 id = -1;
  QRect rect, output, workspace;
};

void findMenu(const QJsonObject& node, Placed within, Placed& found) {
  const QString type = node["type"].toString();
  if (type == "output") within.output = rectOf(node);
  if (type == "workspace") within.workspace = rectOf(node);
  if (node["pid"].toInteger() == getpid() && node["name"].toString() == kMenuWindowTitle) {
    found = {node["id"].toInteger(), rectOf(node), within.output, within.workspace};
    return;
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const auto& child : node[children].toArray()) findMenu(child.toObject(), within, found);
}

// One axis of menuCorner: the window from `start`, `size` long, on an output from `low` to
// `high` and an area from `areaLow` to `areaHigh` (ends exclusive).
int cornerOnAxis(int start, int size, int low, int high, int areaLow, int areaHigh) {
  int corner = start;  // kept at the output's edge: the pointer is near it, the menu stays there
  if (start > low && start + size < high) {
    // sway truncates the half of an odd size away.
    const int pointer = start + (size + 1) / 2;
    corner = pointer + size <= areaHigh ? pointer : pointer - size;
  }
  return std::clamp(corner, areaLow, std::max(areaLow, areaHigh - size));
}

// sway centres a window on its pointer, kept on the output (the only way it tells where the
// pointer is), and moves a window to a place.
// Returns false while sway does not show the menu yet.
bool placeAtPointer() {
  const QString criteria =
      QStringLiteral("[pid=%1 title=\"^%2$\"] ").arg(getpid()).arg(kMenuWindowTitle);
  const auto centred =
      askSway(SwayRequest::RunCommand, (criteria + "border none, move position cursor").toUtf8());
  if (!centred) return true;  // no sway to ask: the compositor's own place
  const QJsonArray results = centred->array();
  if (results.isEmpty() || !results[0].toObject()["success"].toBool()) return false;
  const auto tree = askSway(SwayRequest::GetTree);
  if (!tree) return true;
  Placed menu;
  findMenu(tree->object(), {}, menu);
  if (menu.id < 0) return false;
  const QPoint corner = menuCorner(menu.rect, menu.output, menu.workspace);
  askSway(SwayRequest::RunCommand, QStringLiteral("[con_id=%1] move absolute position %2 %3")
                                       .arg(menu.id)
                                       .arg(corner.x())
                                       .arg(corner.y())
                                       .toUtf8());
  return true;
}

// A window rather than a popup: Qt closes every popup when a screen reports its orientation,
// which sway's outputs do at each change of the background, the program's own included.
void makeWindow(QMenu& menu) {
  if (menu.property(kMadeWindow).toBool()) return;
  menu.setProperty(kMadeWindow, true);
  menu.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  menu.setWindowTitle(kMenuWindowTitle);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &menu, [&menu](QWindow* now) {
    // Its submenus are popups beside it and keep it open.
    if (menu.isVisible() && now != menu.windowHandle() && (!now || now->type() != Qt::Popup))
      menu.close();
  });
}

}  // namespace

QPoint menuCorner(const QRect& centred, const QRect& output, const QRect& area) {
  return {cornerOnAxis(centred.x(), centred.width(), output.left(), output.right() + 1, area.left(),
                       area.right() + 1),
          cornerOnAxis(centred.y(), centred.height(), output.top(), output.bottom() + 1, area.top(),
                       area.bottom() + 1)};
}

void openMenuAsWindow(QMenu& menu) {
  makeWindow(menu);
  menu.setFixedSize(menu.sizeHint());
  menu.popup(QCursor::pos());
  auto* tries = new QTimer(&menu);
  tries->setInterval(kPlacementTryMs);
  QObject::connect(tries, &QTimer::timeout, &menu,
                   [tries, &menu, left = kPlacementTries]() mutable {
                     if (!menu.isVisible() || placeAtPointer() || --left == 0) {
                       tries->stop();
                       tries->deleteLater();
                     }
                   });
  tries->start();
}

}  // namespace murivane::qt
