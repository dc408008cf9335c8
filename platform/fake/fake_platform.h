#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/common_platform.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_window.h"

namespace murivane {

class FakeTrayIcon : public TrayIcon {
 public:
  explicit FakeTrayIcon(FakePlatform& platform);
  ~FakeTrayIcon() override;
  void setVisible(bool visible) override { visible_ = visible; }
  void setTooltip(std::string_view text) override { tooltip_ = text; }
  void setMenu(const Menu& menu) override { menu_ = menu; }
  bool visible() const { return visible_; }
  const std::string& tooltip() const { return tooltip_; }
  const Menu& menu() const { return menu_; }
  void click();  // a press and release of the left mouse button on the icon

  // The menu as the user finds it: the item at the path of texts ({"Fit", "Fill"} is "Fill"
  // in the submenu "Fit"); none when there is no such item.
  const MenuItem* menuItem(std::initializer_list<std::string_view> path) const;
  // A right click on the visible icon, then a click on the item at the path: onMenuChoice
  // with its id. std::logic_error when the icon is hidden or the item is missing, disabled,
  // a separator or a submenu, as a user could not choose it.
  void choose(std::initializer_list<std::string_view> path);

  // A desktop without a tray, whose stand-in (the shown main window's own context menu)
  // offers the menu whether the icon is shown or not.
  bool noTray = false;

 private:
  FakePlatform& platform_;
  bool visible_ = false;
  std::string tooltip_;
  Menu menu_;
};

// What the instances of one user's session share: which folders running instances serve and
// the entry that starts the program with the session. FakePlatforms made in one test share
// one when given it.
struct FakeSession {
  std::map<std::string, FakePlatform*, std::less<>> claims;
  // A start with a command on the folder: true when an instance serves it and was handed the
  // command (its onInstanceCommand runs).
  bool tell(const std::string& folder, InstanceCommand command);
  std::optional<std::string> loginStartFolder;
  // The next setStartAtLogin fails with this message.
  std::optional<std::string> loginStartFailure;
};

// A wallpaper call as the desktop saw it: the file named, its bytes at that moment (none when
// the file could not be read) and the placement asked for. A file that is no bitmap the
// program's own reader takes is refused with UnshowablePictureError (checkShowableBitmap, as on
// every backend), after the call is recorded.
// A picture shown from memory has no file, and its pixels as prepared.
struct WallpaperCall {
  std::string file;
  std::optional<std::vector<std::uint8_t>> content;
  WallpaperFit fit = WallpaperFit::Desktop;
  std::optional<Bitmap> picture;
};

// The deterministic in-memory platform of the tests. Files are real, in the test's folder.
// Tests drive it like a user and read what a user would see; time is virtual.
class FakePlatform : public CommonPlatform {
 public:
  // currentFolder: the picture folder; temporaryFolder: where temporary files go.
  FakePlatform(std::string currentFolder, std::string temporaryFolder,
               std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>());
  ~FakePlatform() override;

  // Platform
  void setApplicationTitle(std::string_view title) override { title_ = title; }
  std::unique_ptr<Window> createWindow(const WindowDesign& design) override;
  std::unique_ptr<TimerDriver> createTimerDriver(std::function<void()> onTick) override;
  std::unique_ptr<TrayIcon> createTrayIcon() override;
  MessageResult showMessageBox(const MessageBoxRequest& request) override;
  bool bringMessageBoxForward() override;
  Size screenSize() const override { return screen_; }
  int displayBitsPerPixel() const override { return displayBits_; }
  std::uint32_t millisecondsSinceMidnight() const override;
  void seedRandom(std::uint32_t seed) override;
  // The queued draws first (queueRandom), then the shared generator.
  std::int32_t random(std::int32_t n) override;
  FileSystem& fileSystem() override { return files_; }
  // Background work runs on the test's thread when the virtual clock says so: once
  // backgroundWorkMs have passed after its start, or when it is waited for before that.
  std::unique_ptr<BackgroundWork> startBackgroundWork(std::function<void()> work) override;
  // Folders compare as given: the fake resolves neither links nor case.
  bool claimFolder(const std::string& folder) override;
  bool startsAtLogin(const std::string& folder) override;
  void setStartAtLogin(const std::string& folder, bool on) override;

  // --- The test's side ---
  // What the user does while the message loop runs; run() returns when it ends.
  void setUserSession(std::function<void()> session) { session_ = std::move(session); }
  // What the user does while the named window is shown modally; the window closes at the end
  // of it if the user did not close it. Without one, the user closes it at once.
  void onModal(std::string windowName, std::function<void(FakeWindow&)> session) {
    modalSessions_[std::move(windowName)] = std::move(session);
  }
  // The next message boxes are answered so, in order; then OK (the default button).
  void answerMessageBoxes(std::initializer_list<MessageResult> answers) {
    answers_.insert(answers_.end(), answers);
  }
  // What the user does while the next message box is open (once), before answering it.
  void onMessageBox(std::function<void()> session) { boxSession_ = std::move(session); }
  // How long the user takes to answer each message box; the loop runs meanwhile.
  void setMessageBoxReadingTime(std::uint32_t ms) { readingTimeMs_ = ms; }
  // The next draws of the random generator, in order; then the seeded generator.
  void queueRandom(std::initializer_list<std::int32_t> values) {
    randoms_.insert(randoms_.end(), values);
  }
  void setScreenSize(Size size) { screen_ = size; }
  void setDisplayBitsPerPixel(int bits) { displayBits_ = bits; }
  void setTimeOfDay(std::uint32_t msSinceMidnight) { dayStartMs_ = msSinceMidnight; }
  // The desktop refuses the next wallpaper calls with this message.
  void failWallpaper(std::optional<std::string> message) { wallpaperFailure_ = std::move(message); }
  // The desktop takes pictures from memory, as the X root window does; by default it reads
  // files, as the others do.
  void takePicturesInMemory(bool inMemory) { picturesInMemory_ = inMemory; }
  // Such a desktop refuses to make the next pictures ready with this message (its display gone,
  // say); failWallpaper makes it refuse to show them.
  void failPreparing(std::optional<std::string> message) { preparingFailure_ = std::move(message); }
  // The desktop's tools run in the background, as on the desktops set through their tools:
  // setWallpaper returns before they ran (failWallpaper does not touch it), and the test ends
  // them with toolsEnd.
  void runToolsInBackground(bool background) { toolsInBackground_ = background; }
  // The tools in the background end: they showed the picture, or failed with this message.
  void toolsEnd(std::optional<std::string> failure);
  // How long background work takes in virtual time; 0 by default: it runs as soon as the
  // clock moves on.
  void setBackgroundWorkMs(std::uint32_t ms) { backgroundWorkMs_ = ms; }
  // Background works begun and not yet run.
  int pendingBackgroundWork() const { return pendingWork_; }

  void advance(std::uint64_t ms) { clock_.advance(ms); }
  std::uint64_t now() const { return clock_.now(); }
  void endSession();  // log-off, shutdown or SIGTERM

  FakeWindow& window(std::string_view name);
  bool hasWindow(std::string_view name) const;
  FakeTrayIcon& trayIcon();
  FakeFileSystem& files() { return files_; }
  FakeClock& clock() { return clock_; }
  FakeSession& session() { return *userSession_; }
  std::shared_ptr<FakeSession> sharedSession() const { return userSession_; }

  const std::string& title() const { return title_; }
  const std::vector<MessageBoxRequest>& messageBoxes() const { return boxes_; }
  // How often an open message box was brought to the front.
  int messageBoxesBroughtForward() const { return boxesBroughtForward_; }
  const std::vector<WallpaperCall>& wallpapers() const { return wallpapers_; }
  std::optional<std::uint32_t> randomSeed() const { return seed_; }
  bool running() const { return running_; }
  bool ended() const { return ended_; }
  // A window or box covers the others.
  bool inputBlockedFor(const FakeWindow& window) const;

  // Called by the fake windows.
  void windowCreated(FakeWindow& window) { windows_.push_back(&window); }
  void windowDestroyed(FakeWindow& window);
  void modalBegins(FakeWindow& window);
  void runModalSession(FakeWindow& window);
  void modalEnds(FakeWindow& window);
  void mainWindowClosed();
  void trayIconDestroyed(FakeTrayIcon& icon) { std::erase(trayIcons_, &icon); }
  bool isMainWindow(const FakeWindow& window) const { return main_ == &window; }

 private:
  bool sessionEnded() const override { return ended_; }
  void runMessageLoop(Window& mainWindow) override;
  DesktopCall setDesktopWallpaper(const std::string& bitmapFile, WallpaperFit fit) override;
  std::unique_ptr<PreparedWallpaper> prepareDesktopWallpaper(const Bitmap& picture,
                                                             WallpaperFit fit) override;
  void showDesktopWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) override;

  FakeFileSystem files_;
  FakeClock clock_;
  std::shared_ptr<FakeSession> userSession_;
  std::string claimed_;
  std::string title_;
  std::vector<FakeWindow*> windows_;
  std::vector<FakeWindow*> modalStack_;
  int openBoxes_ = 0;
  int boxesBroughtForward_ = 0;
  std::vector<FakeTrayIcon*> trayIcons_;
  FakeWindow* main_ = nullptr;
  bool running_ = false;
  bool ended_ = false;
  std::function<void()> session_;
  std::map<std::string, std::function<void(FakeWindow&)>, std::less<>> modalSessions_;
  std::deque<MessageResult> answers_;
  std::uint32_t readingTimeMs_ = 0;
  std::function<void()> boxSession_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<WallpaperCall> wallpapers_;
  std::optional<std::string> wallpaperFailure_;
  std::optional<std::string> preparingFailure_;
  bool picturesInMemory_ = false;
  bool toolsInBackground_ = false;
  std::uint32_t backgroundWorkMs_ = 0;
  int pendingWork_ = 0;
  std::deque<std::int32_t> randoms_;
  std::optional<std::uint32_t> seed_;
  Size screen_{1024, 768};
  int displayBits_ = 32;
  std::uint32_t dayStartMs_ = 0;
};

}  // namespace murivane
