#include "app/main_window.h"

#include "app/interval.h"
#include "app/main_window_design.h"
#include "app/rotation.h"
#include "catalogue/dirscan.h"
#include "catalogue/list_file.h"
#include "core/error.h"

namespace murivane {
namespace {

constexpr std::uint32_t kStepGrowthMs = 2000;
constexpr std::int16_t kUpDownPosition = 5;

}  // namespace

TForm1::TForm1(Application& application)
    : application_(application),
      platform_(application.platform()),
      window_(platform_.createWindow(mainWindowDesign())),
      listbox1(window_->checkList("listbox1")),
      UpDown1(window_->upDown("UpDown1"), std::int16_t{kMinInterval}, std::int16_t{kMaxInterval},
              kUpDownPosition),
      Timer1(createTimer(platform_)),
      Timer2(createTimer(platform_)),
      TrayIcon1(platform_.createTrayIcon()) {
  Timer1->setInterval(kFirstTickMs);
  Timer2->setInterval(kStepGrowthMs);

  // Every event reaches its handler through the error report's guard.
  window_->onActivate = guarded(&TForm1::FormActivate);
  window_->onClose = guarded(&TForm1::FormClose);
  window_->button("SpeedButton1").onClick = guarded(&TForm1::BitBtn1Click);
  window_->button("SpeedButton2").onClick = guarded(&TForm1::BitBtn3Click);
  window_->button("SpeedButton3").onClick = guarded(&TForm1::SpeedButton3Click);

  CheckListView& list = window_->checkList("listbox1");
  list.onDoubleClick = guarded(&TForm1::listbox1DblClick);
  list.onToggleMark = application_.guard<int>([this](int i) { listbox1.toggleMark(i); });
  list.onSetAllMarks = application_.guard<bool>([this](bool on) { listbox1.setAllMarks(on); });
  listbox1.onClickCheck = [this] { ListBox1ClickCheck(); };

  UpDownArrows& arrows = window_->upDown("UpDown1");
  arrows.onArrow =
      application_.guard<ArrowDirection>([this](ArrowDirection d) { UpDown1.arrow(d); });
  arrows.onRelease = application_.guard([this] { UpDown1.release(); });
  UpDown1.onClick = [this](ArrowDirection d) { UpDown1Click(d); };
  UpDown1.onMouseUp = [this] { UpDown1MouseUp(); };

  Timer1->onTick = guarded(&TForm1::Timer1Timer);
  Timer2->onTick = guarded(&TForm1::Timer2Timer);
  TrayIcon1.icon().onClick = guarded(&TForm1::TrayIcon1Click);
  TrayIcon1.icon().onMenuChoice = application_.guard<int>([this](int id) { trayMenuChoice(id); });
  platform_.onSecondStart = guarded(&TForm1::secondStart);
  platform_.onInstanceCommand =
      application_.guard<InstanceCommand>([this](InstanceCommand c) { instanceCommand(c); });
  platform_.onWallpaperFailure = [this](const Error& failure) { reportDesktopFailure(failure); };
  // Log-off, shutdown or a termination signal keeps the user's edits like a close does.
  platform_.onSessionEnd = guarded(&TForm1::FormClose);

  FormCreate();
}

TForm1::~TForm1() {
  platform_.onSessionEnd = nullptr;
  platform_.onSecondStart = nullptr;
  platform_.onInstanceCommand = nullptr;
  platform_.onWallpaperFailure = nullptr;
}

std::function<void()> TForm1::guarded(void (TForm1::*method)()) {
  return application_.guard([this, method] { (this->*method)(); });
}

void TForm1::setSecondaryWindows(WindowGetter form2, WindowGetter form3,
                                 std::function<void()> viewerClosed) {
  Form2 = std::move(form2);
  Form3 = std::move(form3);
  viewerClosed_ = std::move(viewerClosed);
}

// Each step runs even when an earlier one failed, its failure shown in the error report: the
// steps do not build on each other's success. A list file that could not be read leaves the
// catalogue empty, which the folder check leaves alone, and it is not overwritten at close.
void TForm1::FormCreate() {
  platform_.seedRandom(platform_.millisecondsSinceMidnight());
  StartFolder = platform_.fileSystem().currentFolder();
  guarded (&TForm1::setUpIntervalControl)();
  // The 8-bit JPEG mode follows the display as it is at start-up, for the whole run.
  ConvertImage.jpeg = jpegSettingsForDisplay(platform_.displayBitsPerPixel());
  guarded (&TForm1::readCatalogue)();
  guarded (&TForm1::readSettings)();
  guarded (&TForm1::checklistcurrent)();
  // With Auto Start the first picture is decoded while the windows are built and shown.
  if (CheckBox2().checked()) guarded (&TForm1::prepareNext)();
}

void TForm1::FormActivate() {
  activated_ = true;
  // Where no tray shows it, the menu is the shown window's own from the start.
  guarded (&TForm1::refreshTrayMenu)();
  // Guarded on its own, so that AnyChecked is brought up to date whatever happens.
  if (CheckBox2().checked()) guarded (&TForm1::BitBtn1Click)();
  ListBox1ClickCheck();
}

// Both files are written even when the first fails; each failure is reported. What a save
// killed earlier left in the folder goes first.
void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  removeLeftoverReplacements(platform_.fileSystem());
  guarded (&TForm1::writeCatalogue)();
  guarded (&TForm1::writeSettings)();
}

void TForm1::BitBtn3Click() {
  window_->close();
}

void TForm1::SpeedButton3Click() {
  Form2().showModal();
}

void TForm1::listbox1DblClick() {
  window_->hide();
  const auto back = [this] {
    if (viewerClosed_) viewerClosed_();
    window_->show();
  };
  try {
    Form3().showModal();
  } catch (...) {
    back();
    throw;
  }
  back();
}

void TForm1::ListBox1ClickCheck() {
  AnyChecked = false;
  for (int i = 0; i < listbox1.count(); ++i)
    if (listbox1.checked(i)) AnyChecked = true;
}

bool TForm1::LogFiles(std::string_view name) {
  // A name the list file cannot hold would split into several lines there and shift every
  // mark after it; such a file is left out.
  if (!fitsListFile(name)) return true;
  listbox1.setChecked(listbox1.add(name), true);
  AnyChecked = true;
  return true;
}

const NameStore& TForm1::folderPictures() {
  if (!folderPictures_) folderPictures_ = listPictures(platform_.fileSystem(), StartFolder);
  return *folderPictures_;
}

// The scans' names appended to the catalogue, each enabled.
void TForm1::addFolderPictures() {
  const NameStore& pictures = folderPictures();
  for (int i = 0; i < pictures.count(); ++i) LogFiles(pictures.name(i));
}

void TForm1::readCatalogue() {
  ListFileName = kListFileName;
  FileSystem& files = platform_.fileSystem();
  if (files.fileExists(ListFileName)) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = files.readFile(ListFileName, kMaxListFileBytes);
    } catch (const Error&) {
      listFileUnreadable_ = true;
      throw FileOpenError(ListFileName);
    }
    listbox1.assign(parseListFile(std::move(bytes)));
    return;
  }
  listbox1.clear();
  addFolderPictures();
  listbox1.setSorted(true);
}

// The new content replaces the old file in one rename, so a failed write leaves the previous
// list as it was. A file that existed but could not be read at start-up is kept: the catalogue
// shown was empty, so nothing of the user's is lost.
void TForm1::writeCatalogue() {
  if (listFileUnreadable_) return;
  try {
    platform_.fileSystem().replaceFile(ListFileName, formatListFile(listbox1.entries()));
  } catch (const Error&) {
    throw FileCreateError(ListFileName);
  }
}

}  // namespace murivane
