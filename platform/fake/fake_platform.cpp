/*
 * Plays the desktop for a test: the program's calls are recorded and answered from queues and
 * switches set beforehand, while timers, background work and box reading time run on one virtual
 * clock. Everything happens on the calling thread, nested: the message loop, a modal window and a
 * message box each run the test's callback and go on when it returns. Windows and tray icons
 * belong to whoever asked for them; the platform keeps plain pointers, which their destructors
 * take out again. Platforms given the same FakeSession share folder claims and the login entry.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/error.h"
#include "platform/common/bitmap_check.h"

namespace murivane {
namespace {

class FakeTimerDriver : public TimerDriver {
 public:
  // The job lives in the clock's std::list, so the reference stays good while other jobs come and
  // go.
  FakeTimerDriver(FakeClock& clock, std::function<void()> onTick)
      : clock_(clock), job_(clock.add(std::move(onTick))) {}
  ~FakeTimerDriver() override { clock_.remove(job_); }
  FakeTimerDriver(const FakeTimerDriver&) = delete;
  FakeTimerDriver& operator=(const FakeTimerDriver&) = delete;

  void start(std::uint32_t intervalMs) override { clock_.start(job_, intervalMs, intervalMs); }
  void stop() override { clock_.stop(job_); }

 private:
  FakeClock& clock_;
  FakeClock::Job& job_;
};

}  // namespace

FakeTrayIcon::FakeTrayIcon(FakePlatform& platform) : platform_(platform) {}
FakeTrayIcon::~FakeTrayIcon() {
  platform_.trayIconDestroyed(*this);
}

void FakeTrayIcon::click() {
  if (visible_ && onClick) onClick();
}

// Goes down one menu level per text. A plain item leaves no menu to search, so a path that goes on
// past it finds nothing, as does an empty path. The result points into menu_ and is good only
// until the next setMenu.
const MenuItem* FakeTrayIcon::menuItem(std::initializer_list<std::string_view> path) const {
  const Menu* menu = &menu_;
  const MenuItem* found = nullptr;
  for (std::string_view text : path) {
    if (!menu) return nullptr;
    const auto item = std::ranges::find_if(*menu, [text](const MenuItem& i) {
      return i.kind != MenuItem::Kind::Separator && i.text == text;
    });
    if (item == menu->end()) return nullptr;
    found = &*item;
    menu = found->kind == MenuItem::Kind::Submenu ? &found->items : nullptr;
  }
  return found;
}

void FakeTrayIcon::choose(std::initializer_list<std::string_view> path) {
  // Separators need no check of their own below: menuItem never returns one.
  if (!visible_ && !noTray) throw std::logic_error("the tray icon is not shown");
  const MenuItem* item = menuItem(path);
  if (!item) throw std::logic_error("no such menu item");
  if (!item->enabled) throw std::logic_error("the menu item is disabled");
  if (item->kind == MenuItem::Kind::Submenu) throw std::logic_error("a submenu is not chosen");
  // The menu has closed when the choice is reported; the item goes with a new menu.
  const int id = item->id;
  if (onMenuChoice) onMenuChoice(id);
}

FakePlatform::FakePlatform(std::string currentFolder, std::string temporaryFolder,
                           std::shared_ptr<FakeSession> session)
    : files_(std::move(currentFolder), std::move(temporaryFolder)),
      userSession_(std::move(session)) {}

FakePlatform::~FakePlatform() {
  if (!claimed_.empty()) userSession_->claims.erase(claimed_);
}

bool FakePlatform::claimFolder(const std::string& folder) {
  // try_emplace leaves an existing claim alone, so the first platform keeps the folder and is told
  // of the second start.
  const auto [claim, claimedNow] = userSession_->claims.try_emplace(folder, this);
  if (claimedNow) {
    claimed_ = folder;
    return true;
  }
  if (claim->second->onSecondStart) claim->second->onSecondStart();
  return false;
}

// True means that the folder is claimed, even when the claiming platform has no handler for the
// command.
bool FakeSession::tell(const std::string& folder, InstanceCommand command) {
  const auto claim = claims.find(folder);
  if (claim == claims.end()) return false;
  if (claim->second->onInstanceCommand) claim->second->onInstanceCommand(command);
  return true;
}

bool FakePlatform::startsAtLogin(const std::string& folder) {
  return userSession_->loginStartFolder == folder;
}

void FakePlatform::setStartAtLogin(const std::string& folder, bool on) {
  if (userSession_->loginStartFailure) {
    // Copied first, because the reset destroys the stored text. The failure is used up by this one
    // call, which leaves the login entry as it was.
    const std::string message = *userSession_->loginStartFailure;
    userSession_->loginStartFailure.reset();
    throw Error(message);
  }
  // Switching off clears the entry only when it names this folder; another folder's entry stays.
  if (on)
    userSession_->loginStartFolder = folder;
  else if (startsAtLogin(folder))
    userSession_->loginStartFolder.reset();
}

std::unique_ptr<Window> FakePlatform::createWindow(const WindowDesign& design) {
  return std::make_unique<FakeWindow>(*this, design);
}

void FakePlatform::runMessageLoop(Window& mainWindow) {
  // Set before anything runs, because FakeWindow::close asks isMainWindow to decide whether
  // closing ends the program.
  main_ = &dynamic_cast<FakeWindow&>(mainWindow);
  running_ = true;
  main_->show();
  if (main_->onActivate) main_->onActivate();
  // Activation may already have closed the main window or ended the session; then the user does
  // nothing more.
  if (session_ && !ended_) session_();
  running_ = false;
}

std::unique_ptr<TimerDriver> FakePlatform::createTimerDriver(std::function<void()> onTick) {
  return std::make_unique<FakeTimerDriver>(clock_, std::move(onTick));
}

std::unique_ptr<TrayIcon> FakePlatform::createTrayIcon() {
  auto icon = std::make_unique<FakeTrayIcon>(*this);
  trayIcons_.push_back(icon.get());
  return icon;
}

MessageResult FakePlatform::showMessageBox(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  // While the count is above zero, inputBlockedFor refuses input to all windows, also during the
  // clock's ticks and the box session.
  ++openBoxes_;
  // The box runs the message loop while the user reads it.
  if (readingTimeMs_ > 0) clock_.advance(readingTimeMs_);
  // Taken out before it runs, so a box opened from within the session does not start it again.
  if (auto session = std::exchange(boxSession_, nullptr)) session();
  --openBoxes_;
  MessageResult answer = MessageResult::Ok;
  // The answer is drawn only now, so a box opened meanwhile has taken its own first. A box with
  // only OK also uses up a queued answer, but returns Ok whatever it was.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  return request.buttons == MessageButtons::Ok ? MessageResult::Ok : answer;
}

bool FakePlatform::bringMessageBoxForward() {
  if (openBoxes_ == 0) return false;
  ++boxesBroughtForward_;
  return true;
}

std::uint32_t FakePlatform::millisecondsSinceMidnight() const {
  // Wraps at midnight: a day start of 86,399,000 plus 2,500 on the clock gives 86,401,500, which
  // becomes 1,500.
  return static_cast<std::uint32_t>((dayStartMs_ + clock_.now()) % 86'400'000);
}

void FakePlatform::seedRandom(std::uint32_t seed) {
  seed_ = seed;
  CommonPlatform::seedRandom(seed);
}

std::int32_t FakePlatform::random(std::int32_t n) {
  // A queued value is returned as it is, without being brought into the range that n asks for.
  if (!randoms_.empty()) {
    std::int32_t value = randoms_.front();
    randoms_.pop_front();
    return value;
  }
  return CommonPlatform::random(n);
}

CommonPlatform::DesktopCall FakePlatform::setDesktopWallpaper(const std::string& bitmapFile,
                                                              WallpaperFit fit) {
  WallpaperCall call{bitmapFile, std::nullopt, fit};
  try {
    call.content = files_.readFile(bitmapFile, FileSystem::kDefaultMaxRead);
  } catch (const Error&) {
    // The desktop got a name it could not read; the call itself is still made.
  }
  wallpapers_.push_back(std::move(call));
  // The desktop gets only what the check of every backend lets through; the call itself is
  // recorded first, so a test sees what was asked.
  checkShowableBitmap(files_, bitmapFile);
  // Comes before the failure check, so a call left to the tools does not throw wallpaperFailure_;
  // toolsEnd reports how it went.
  if (toolsInBackground_) return DesktopCall::Later;
  // The message is not used up: later calls fail too until failWallpaper is given none.
  if (wallpaperFailure_) throw Error(*wallpaperFailure_);
  return DesktopCall::Done;
}

void FakePlatform::toolsEnd(std::optional<std::string> failure) {
  if (failure)
    lateWallpaperFailure(Error(*failure));
  else
    desktopShowedWallpaper();
}

namespace {

struct FakePreparedWallpaper : PreparedWallpaper {
  // Holds its own copy of the pixels, so the caller's bitmap may change or go before the picture
  // is shown.
  FakePreparedWallpaper(const Bitmap& picture, WallpaperFit fit) : picture(picture), fit(fit) {}
  Bitmap picture;
  WallpaperFit fit;
};

}  // namespace

std::unique_ptr<PreparedWallpaper> FakePlatform::prepareDesktopWallpaper(const Bitmap& picture,
                                                                         WallpaperFit fit) {
  if (!picturesInMemory_) return nullptr;
  if (preparingFailure_) throw Error(*preparingFailure_);
  return std::make_unique<FakePreparedWallpaper>(picture, fit);
}

void FakePlatform::showDesktopWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) {
  auto& prepared = dynamic_cast<FakePreparedWallpaper&>(*wallpaper);
  // Recorded before the failure below, so a refused picture still appears in the list, with an
  // empty file name and no content.
  wallpapers_.push_back({.fit = prepared.fit, .picture = std::move(prepared.picture)});
  if (wallpaperFailure_) throw Error(*wallpaperFailure_);
}

namespace {

// Runs the work at most once, either when its job comes due or when somebody waits for it first;
// both ways go through wait(). With a time of 0 the job is due at once, so even advance(0) runs
// it.
class FakeBackgroundWork : public BackgroundWork {
 public:
  FakeBackgroundWork(FakeClock& clock, std::function<void()> work, std::uint32_t ms, int& pending)
      : clock_(clock),
        work_(std::move(work)),
        pending_(pending),
        job_(clock.add([this] { wait(); })) {
    ++pending_;
    clock_.start(job_, ms, 0);
  }
  ~FakeBackgroundWork() override {
    // Work dropped before it ran is never run, but must leave the pending count.
    if (work_) --pending_;
    clock_.remove(job_);
  }
  void wait() override {
    clock_.stop(job_);
    if (!work_) return;
    // Emptied and counted off before the call, so a wait() from inside the work returns at once
    // instead of running it again. The explicit null is needed because a moved-from std::function
    // has no specified state.
    std::function<void()> work = std::move(work_);
    work_ = nullptr;
    --pending_;
    work();
  }

 private:
  FakeClock& clock_;
  std::function<void()> work_;
  int& pending_;
  FakeClock::Job& job_;
};

}  // namespace

std::unique_ptr<BackgroundWork> FakePlatform::startBackgroundWork(std::function<void()> work) {
  return std::make_unique<FakeBackgroundWork>(clock_, std::move(work), backgroundWorkMs_,
                                              pendingWork_);
}

void FakePlatform::endSession() {
  // The handler runs first and still sees ended() as false.
  if (onSessionEnd) onSessionEnd();
  ended_ = true;
}

FakeWindow& FakePlatform::window(std::string_view name) {
  for (FakeWindow* w : windows_)
    if (w->design().name == name) return *w;
  throw std::logic_error("no window " + std::string(name));
}

bool FakePlatform::hasWindow(std::string_view name) const {
  return std::ranges::any_of(windows_,
                             [&](const FakeWindow* w) { return w->design().name == name; });
}

FakeTrayIcon& FakePlatform::trayIcon() {
  if (trayIcons_.empty()) throw std::logic_error("no tray icon");
  return *trayIcons_.front();
}

// An open box blocks every window. Otherwise only the innermost modal window takes input, and with
// none open all windows do.
bool FakePlatform::inputBlockedFor(const FakeWindow& window) const {
  if (openBoxes_ > 0) return true;
  return !modalStack_.empty() && modalStack_.back() != &window;
}

void FakePlatform::windowDestroyed(FakeWindow& window) {
  // Removed from every place that holds its address, so no dangling pointer is left, even if it
  // dies while modal.
  std::erase(windows_, &window);
  std::erase(modalStack_, &window);
  if (main_ == &window) main_ = nullptr;
}

void FakePlatform::modalBegins(FakeWindow& window) {
  modalStack_.push_back(&window);
}

void FakePlatform::runModalSession(FakeWindow& window) {
  auto found = modalSessions_.find(window.design().name);
  // With no session registered nothing happens here, and showModal then closes the window.
  if (found != modalSessions_.end()) found->second(window);
}

void FakePlatform::modalEnds(FakeWindow& window) {
  std::erase(modalStack_, &window);
}

void FakePlatform::mainWindowClosed() {
  ended_ = true;
}

}  // namespace murivane
