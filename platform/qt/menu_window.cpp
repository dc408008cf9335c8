#include "platform/qt/menu_window.h"

#include <unistd.h>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "core/error.h"
#include "platform/qt/sway_ipc.h"
#include "platform/qt/wallpaper/desktop_choice.h"

namespace murivane::qt {
namespace {

// sway knows the window once Qt has committed its first (empty) frame: a few frames, while
// the user waits for the menu; tried often, for about two seconds.
constexpr int kPlacementTries = 130;
constexpr int kPlacementTryMs = 15;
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

// sway's refusal of a command (its first result), or nullopt when it ran.
std::optional<std::string> refusal(const QJsonDocument& reply) {
  const QJsonObject result = reply.array().at(0).toObject();
  if (result["success"].toBool()) return std::nullopt;
  return result["error"].toString("no reason given").toStdString();
}

// A menu left where the compositor put it works as well; the user learns why once a run, on
// standard error (a message box at each right click would be worse than the place).
void reportUnplaced(const std::string& cause) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::cerr << "murivane: the tray menu stays where sway put it: " << cause << std::endl;
}

// While the menu is being placed its window is mapped but shows nothing: its background is
// translucent and its paint events are eaten, so the first frame the user sees is at its place.
class HiddenUntilPlaced : public QObject {
 public:
  using QObject::QObject;
  bool hidden = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return hidden && event->type() == QEvent::Paint;
  }
};

// One opening's placing. sway centres a window on its pointer, kept on the output (the only
// way it tells where the pointer is), and moves a window to a place; it refuses the first
// command while it does not show the menu yet (no window matches). sway is asked on the event
// loop, so Qt commits the menu's (empty) frames meanwhile. Deleted when the menu closes, its
// questions then unanswered; at the end the menu is drawn, and a failure reported.
class Placing : public QObject {
 public:
  Placing(QMenu& menu, HiddenUntilPlaced& hiding) : QObject(&menu), menu_(menu), hiding_(hiding) {
    hiding_.hidden = true;
    centre();
  }

 private:
  // sway centres the menu on its pointer; it refuses while it does not show the menu yet.
  void centre() {
    const QString criteria =
        QStringLiteral("[pid=%1 title=\"^%2$\"] ").arg(getpid()).arg(kMenuWindowTitle);
    ask(SwayRequest::RunCommand, criteria + "border none, move position cursor",
        [this](const QJsonDocument& centred) {
          if (const auto refused = refusal(centred)) return again(*refused);
          find();
        });
  }

  // Where it is now, on which output, and the workspace's usable area.
  void find() {
    ask(SwayRequest::GetTree, {}, [this](const QJsonDocument& tree) {
      Placed menu;
      findMenu(tree.object(), {}, menu);
      if (menu.id < 0) return again("sway did not show it");
      move(menu.id, menuCorner(menu.rect, menu.output, menu.workspace));
    });
  }

  void move(qint64 id, QPoint corner) {
    ask(SwayRequest::RunCommand,
        QStringLiteral("[con_id=%1] move absolute position %2 %3")
            .arg(id)
            .arg(corner.x())
            .arg(corner.y()),
        [this](const QJsonDocument& moved) {
          const auto refused = refusal(moved);
          done(refused ? std::optional("sway refused the move: " + *refused) : std::nullopt);
        });
  }

  // A question to sway, its reply to `answered`.
  void ask(SwayRequest request, const QString& payload,
           std::function<void(const QJsonDocument&)> answered) {
    askSway(
        request, payload.toUtf8(), this,
        [this, answered = std::move(answered)](std::optional<QJsonDocument> reply) {
          if (reply) return answered(*reply);
          // No sway to ask: the compositor's own place, unless this is sway, unreachable.
          done(detectDesktop(processEnvironment) == Desktop::Sway
                   ? std::optional<std::string>("$SWAYSOCK names no command socket of sway")
                   : std::nullopt);
        },
        [this](const Error& failure) { done(failure.what()); });
  }

  void again(const std::string& notYet) {
    if (--left_ == 0) return done("sway refused to place it: " + notYet);
    QTimer::singleShot(kPlacementTryMs, this, [this] { centre(); });
  }

  void done(const std::optional<std::string>& failure) {
    if (failure) reportUnplaced(*failure);
    hiding_.hidden = false;
    menu_.update();
    deleteLater();
  }

  QMenu& menu_;
  HiddenUntilPlaced& hiding_;
  int left_ = kPlacementTries;
};

// A window rather than a popup: Qt closes every popup when a screen reports its orientation,
// which sway's outputs do at each change of the background, the program's own included.
// Returns what hides it until it is placed.
HiddenUntilPlaced& makeWindow(QMenu& menu) {
  if (auto* made = menu.property(kMadeWindow).value<QObject*>())
    return *static_cast<HiddenUntilPlaced*>(made);
  auto* hiding = new HiddenUntilPlaced(&menu);
  menu.setProperty(kMadeWindow, QVariant::fromValue<QObject*>(hiding));
  menu.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  menu.setWindowTitle(kMenuWindowTitle);
  menu.setAttribute(Qt::WA_TranslucentBackground);
  menu.installEventFilter(hiding);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &menu, [&menu](QWindow* now) {
    // Its submenus are popups beside it and keep it open.
    if (menu.isVisible() && now != menu.windowHandle() && (!now || now->type() != Qt::Popup))
      menu.close();
  });
  return *hiding;
}

}  // namespace

QPoint menuCorner(const QRect& centred, const QRect& output, const QRect& area) {
  return {cornerOnAxis(centred.x(), centred.width(), output.left(), output.right() + 1, area.left(),
                       area.right() + 1),
          cornerOnAxis(centred.y(), centred.height(), output.top(), output.bottom() + 1, area.top(),
                       area.bottom() + 1)};
}

void openMenuAsWindow(QMenu& menu) {
  HiddenUntilPlaced& hiding = makeWindow(menu);
  menu.setFixedSize(menu.sizeHint());
  menu.popup(QCursor::pos());
  auto* placing = new Placing(menu, hiding);
  QObject::connect(&menu, &QMenu::aboutToHide, placing, [placing] { delete placing; });
}

}  // namespace murivane::qt
