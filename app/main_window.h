#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/next_picture.h"
#include "imaging/conversion.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/catalogue.h"
#include "ui/timer.h"
#include "ui/tray_icon_control.h"
#include "ui/updown_control.h"

namespace murivane {

// The main window, the controller of the whole program. Its handlers are defined beside the
// logic they belong to: main_window.cpp (creation, activation, close, buttons, catalogue),
// main_window_rotation.cpp, main_window_interval.cpp, main_window_settings.cpp,
// main_window_folder_check.cpp.
//
// Which handler serves what (the controls' names are those of main_window_design.cpp):
//   FormCreate, FormActivate, FormClose  the window's creation, first showing and closing
//   BitBtn1Click        SpeedButton1, the green "Start" button
//   BitBtn3Click        SpeedButton2, the maroon "Exit" button
//   SpeedButton3Click   SpeedButton3, the navy "About" button
//   listbox1DblClick    double click on the picture list listbox1: opens the viewer
//   ListBox1ClickCheck  the user changed marks in listbox1
//   Timer1Timer         Timer1, the rotation's tick: the next wallpaper
//   TrayIcon1Click      a click on the tray icon: stops the rotation, shows the window
//   trayMenuChoice      an item of the tray icon's menu (main_window_tray_menu.cpp):
//     nextPictureClick     "Next Picture": a tick now, the interval again from here
//     previousPictureClick "Previous Picture": back through the pictures shown this run
//     TrayIcon1Click       "Show Window"
//     fitClick             the "Fit" submenu: how the wallpaper is placed (Fit= in the INI)
//     startAtLoginClick    "Start at Login": the session starts the program on this folder
//     BitBtn3Click         "Exit"
//   instanceCommand     a start with --next, --previous or --exit on this folder: those items
//   UpDown1Click        a press (or repeat) on the interval arrows UpDown1
//   UpDown1MouseUp      the arrows released
//   Timer2Timer         Timer2, while an arrow is held: the step grows
//   CheckBox1, CheckBox2  Random Order and Auto Start (no handler; read when needed)
//   Label1              shows the interval in seconds
// and the methods and fields the handlers share:
//   LogFiles            adds one of the folder's pictures to listbox1, ticked
//   LogFiles2           files one of the folder's pictures in ListBox3, for the check
//   checklistcurrent    the folder change check at start-up (main_window_folder_check.cpp)
//   ListBox3            the check's sorted listing of the folder
//   ConvertImage        the conversion's state: bitmap, GIF holder, 8-bit JPEG mode
//   StartFolder         the folder the program started in, where its pictures are
//   IntervalSecs        the rotation's interval, taken from Label1 at "Start"
//   SpinStep            what one click of UpDown1 adds or subtracts
//   CurrentIndex        the entry the rotation chose last; never reset during a run
//   WallpaperFile       the file handed to the desktop
//   ListFileName        the list file's name, for its delete at close
//   AnyChecked          at least one entry of listbox1 is ticked
//   listbox1, UpDown1, Timer1, Timer2, TrayIcon1  the controls the handlers drive
//   Form2, Form3        the About window and the viewer
class TForm1 {
 public:
  // Builds the window from its design, wires its events and runs the creation sequence.
  explicit TForm1(Application& application);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  Window& window() { return *window_; }
  Catalogue& catalogue() { return listbox1; }
  const ConversionState& conversion() const { return ConvertImage; }
  // The About and viewer windows, each built by its getter when it is first opened (a tray
  // program need not hold windows it may never show). `viewerClosed` runs after each showing
  // of the viewer.
  using WindowGetter = std::function<Window&()>;
  void setSecondaryWindows(WindowGetter form2, WindowGetter form3,
                           std::function<void()> viewerClosed);

  // Event handlers.
  void FormCreate();
  void FormActivate();
  void FormClose();
  void BitBtn1Click();
  void BitBtn3Click();
  void SpeedButton3Click();
  void listbox1DblClick();
  void ListBox1ClickCheck();
  void Timer1Timer();
  void TrayIcon1Click();
  void secondStart();
  void trayMenuChoice(int id);
  void instanceCommand(InstanceCommand command);
  void nextPictureClick();
  void previousPictureClick();
  void fitClick(WallpaperFit fit);
  void startAtLoginClick();
  void UpDown1Click(ArrowDirection direction);
  void UpDown1MouseUp();
  void Timer2Timer();

  // Methods the handlers call.
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  bool LogFiles(std::string_view name);
  bool LogFiles2(int listed);
  void checklistcurrent();

 private:
  // The method wrapped so that a failure escaping it goes to the error report.
  std::function<void()> guarded(void (TForm1::*method)());

  // Steps of the creation and close sequences.
  void setUpIntervalControl();
  void readCatalogue();
  const NameStore& folderPictures();
  void addFolderPictures();
  void writeCatalogue();
  void readSettings();
  void writeSettings();

  // Parts of a rotation tick.
  void changeWallpaper();
  bool hasEnabledEntry() const;
  // In random order each draw goes to `draws`.
  int chooseNextEntry(std::vector<std::int32_t>* draws = nullptr);
  // The next tick's picture: chosen now and made ready beside the event loop.
  void prepareNext();
  // The picture made ready, once its work has ended; null when none was begun.
  std::unique_ptr<NextPicture> takeNext();
  // The entry the tick shows, as a choice made now would give it.
  int confirmChoice(const NextPicture* next);
  // Sets the picture as the wallpaper, placed as fit_ says, with its name as the tooltip.
  void showPicture(const std::string& name, std::unique_ptr<NextPicture> ready = nullptr);
  // Returns false when the rotation was stopped while the report was open.
  bool reportTickFailure(const std::exception& failure);
  // A failure of the desktop that came after its tick: reported as a tick's failure is while
  // the rotation runs, and plainly when it stopped meanwhile.
  void reportDesktopFailure(const std::exception& failure);
  // Shows a picture outside a tick (the menu's), its failure reported as a tick's is.
  void showPictureFromMenu(const std::string& name);
  // The tray menu as things stand now; startsAtLogin_ is asked anew only where said.
  void updateTrayMenu();
  // The same, startsAtLogin_ asked anew.
  void refreshTrayMenu();

  Label& Label1() { return window_->label("Label1"); }
  CheckBox& CheckBox1() { return window_->checkBox("CheckBox1"); }
  CheckBox& CheckBox2() { return window_->checkBox("CheckBox2"); }

  Application& application_;
  Platform& platform_;
  std::unique_ptr<Window> window_;
  Catalogue listbox1;
  UpDownControl UpDown1;
  std::unique_ptr<Timer> Timer1;
  std::unique_ptr<Timer> Timer2;
  TrayIconControl TrayIcon1;
  // The folder's pictures, listed once per start-up: the first run's build and the folder
  // change check share the listing, which the check then lets go.
  std::optional<NameStore> folderPictures_;
  // The folder change check's comparison list: positions in folderPictures_, sorted by name.
  std::vector<int> ListBox3;
  WindowGetter Form2;
  WindowGetter Form3;
  std::function<void()> viewerClosed_;

  std::string StartFolder;
  std::int32_t IntervalSecs = 0;
  std::int32_t SpinStep = 0;
  std::int32_t CurrentIndex = 0;
  std::string WallpaperFile;
  std::string ListFileName;
  bool AnyChecked = false;
  // The conversion bitmap, the GIF holder and the 8-bit JPEG mode.
  ConversionState ConvertImage;
  // How the wallpaper is placed: the Fit key of the settings file, or the tray menu's choice.
  WallpaperFit fit_ = WallpaperFit::Desktop;

  // The pictures the rotation showed in this run, the latest last, at most kShownKept; the
  // menu's "Previous Picture" goes back through them, backSteps_ deep, until the next tick.
  static constexpr std::size_t kShownKept = 51;
  std::deque<std::string> shown_;
  std::size_t backSteps_ = 0;
  bool startsAtLogin_ = false;
  Menu trayMenu_;  // as last given to the tray icon
  // A tick's error report is open: nothing sets a wallpaper meanwhile.
  bool tickReportOpen_ = false;

  // A file that existed but could not be read at start-up is not overwritten at close.
  bool listFileUnreadable_ = false;
  bool settingsUnreadable_ = false;
  // A session can end while a start-up report is open, before the settings were read; what
  // the window holds then is not the user's, and the file is left as it is.
  bool settingsRead_ = false;
  // The close sequence runs once, whether the window closes or the session ends first.
  bool closed_ = false;
  // The window has been shown and activated: the start-up is over.
  bool activated_ = false;
  // Counts the stops, so that a tick can tell that the rotation was stopped while its error
  // report was open.
  std::uint32_t stops_ = 0;
  // The next tick's picture and the work making it ready, which ends before either goes.
  std::unique_ptr<NextPicture> next_;
  std::unique_ptr<BackgroundWork> nextWork_;
};

}  // namespace murivane
