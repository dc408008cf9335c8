/*
 * Checks how the wallpaper setters call each desktop's own tools, with none of these desktops
 * running. Shell scripts named like the tools stand first on PATH, log their arguments and give a
 * prepared answer. A test hands a tiny bitmap to a setter from makeWallpaperSetter and compares
 * the whole log with the expected calls, after filling in the path of the copy that the setter
 * made. The later tests cover failing tools and BackgroundSetter, whose calls run beside the test:
 * they wait for the log to grow, or run the event loop for a failure to come back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "imaging/bmp_writer.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/tests/qt_test_support.h"
#include "platform/qt/wallpaper/background_setter.h"
#include "platform/qt/wallpaper/desktop_choice.h"
#include "platform/qt/wallpaper/desktop_setters.h"
#include "tests/host/wait_for.h"

namespace murivane::qt {
namespace {

using murivane::testing::waitFor;

// Stand-ins for the desktops' tools, first on PATH: each writes its arguments, one a line, to
// a log and answers as the real tool would.
class DesktopToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    savedPath = std::getenv("PATH");
    tool("gsettings", "");
    tool("swaymsg", "");
    tool("pcmanfm", "");
    tool("pcmanfm-qt", "");
    // Only a call whose arguments end in -l gets the list; calls that set a value print nothing.
    // Of the four properties listed, two are pictures, one is a style and one belongs to the
    // desktop icons.
    tool("xfconf-query",
         "case \"$*\" in *' -l') printf '/backdrop/screen0/monitor0/workspace0/last-image\\n"
         "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\\n"
         "/backdrop/screen0/monitor0/workspace0/image-style\\n/desktop-icons/style\\n';; esac\n");
    // The folder goes in front instead of replacing PATH, because the scripts themselves need cat
    // and sleep.
    setenv("PATH", (folder.path().toStdString() + ":" + savedPath).c_str(), 1);
  }
  // PATH belongs to the whole process, and the folder put in front of it is deleted with the
  // fixture.
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  // Writes the script for one tool. Opening it truncates the file, so a second call for the same
  // name replaces the answer in the middle of a test. The logging comes before the answer, so a
  // tool that fails or hangs still shows up in the log. The content is complete once the function
  // returns and the file closes.
  void tool(const char* name, const char* answer) {
    QFile script(folder.filePath(name));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\n{ printf '%s\\n' \"${0##*/}\"; for a in \"$@\"; do printf "
                            "'%s\\n' \"$a\"; done; "
                            "printf -- '--\\n'; } >> \"") +
                 folder.filePath("calls.log").toUtf8() + "\"\n" + answer);
    script.setPermissions(script.permissions() | QFileDevice::ExeUser);
  }
  // The calls made so far: each tool's base name and its arguments, a call ending in "--".
  std::string calls() {
    // No log file means that no tool has run yet, which reads as an empty text.
    QFile log(folder.filePath("calls.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return log.readAll().toStdString();
  }
  void forgetCalls() { QFile::remove(folder.filePath("calls.log")); }
  // Writes a one-pixel bitmap, header and then pixels, under the same name each time. A desktop
  // given this path twice might see no change, whereas the copies get new names.
  std::string picture() {
    QFile file(folder.filePath("temp.bmp"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const Bitmap pixel(1, 1, 24);  // the setters hand the desktop only bitmaps they can read
    std::vector<std::uint8_t> bytes = bitmapFileHeader(pixel);
    bytes.insert(bytes.end(), pixel.bits().begin(), pixel.bits().end());
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return file.fileName().toStdString();
  }
  std::string copyFolder() const { return folder.filePath("data/murivane").toStdString(); }
  // The one copy the setter has made so far, in its copy folder.
  std::string theCopy() const { return theCopyIn(copyFolder()); }
  // Meant for a folder with exactly one copy; after a second picture use newestCopy. With no copy
  // it returns a text that matches no call, so the comparison fails legibly instead of front()
  // being called on an empty list.
  std::string theCopyIn(const std::string& copies) const {
    const QStringList names = QDir(QString::fromStdString(copies)).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 1) << names.join(' ').toStdString();
    return names.isEmpty() ? "(none)" : copies + "/" + names.front().toStdString();
  }
  // The copy made last: their names grow.
  std::string newestCopy() const {
    const QStringList copies =
        QDir(QString::fromStdString(copyFolder())).entryList(QDir::Files, QDir::Name);
    return copies.isEmpty() ? "(none)" : copyFolder() + "/" + copies.back().toStdString();
  }

  QTemporaryDir folder;
  std::string savedPath;
};

// The gsettings desktops, the desktop's own placement kept: each sets its own picture keys
// to the one copy the setter made, and nothing else.
TEST_F(DesktopToolsTest, GSettingsDesktopsSetTheirOwnPictureKeysToTheCopy) {
  const struct {
    Desktop desktop;
    const char* calls;  // FILE stands for the copy
  } table[] = {
      {Desktop::Gnome,
       "gsettings\nset\norg.gnome.desktop.background\npicture-uri\n'file://FILE'\n--\n"
       "gsettings\nset\norg.gnome.desktop.background\npicture-uri-dark\n'file://FILE'\n--\n"},
      {Desktop::Mate, "gsettings\nset\norg.mate.background\npicture-filename\n'FILE'\n--\n"},
      {Desktop::Cinnamon,
       "gsettings\nset\norg.cinnamon.desktop.background\npicture-uri\n'file://FILE'\n--\n"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(static_cast<int>(row.desktop));
    forgetCalls();
    // Each desktop gets a copy folder of its own, so theCopyIn finds a single file in every row.
    const std::string copies = copyFolder() + "-" + std::to_string(static_cast<int>(row.desktop));
    // The setter is gone at the end of this statement, yet the copy must remain, as the desktop
    // goes on reading the file it was told about.
    makeWallpaperSetter(row.desktop, copies)->set(picture(), WallpaperFit::Desktop);
    QString expected = QString::fromLatin1(row.calls);
    expected.replace("FILE", QString::fromStdString(theCopyIn(copies)));
    // Comparing the whole log also proves what was not called: no picture-options appears, so the
    // placement the user chose is kept.
    EXPECT_EQ(calls(), expected.toStdString());
  }
}

// The pictures of both monitors are set, each by its own call; the style and the icon property
// from the same list must stay out of the log.
TEST_F(DesktopToolsTest, XfceSetsEveryBackdropImageAndNothingElse) {
  makeWallpaperSetter(Desktop::Xfce, copyFolder())->set(picture(), WallpaperFit::Desktop);
  const std::string copy = theCopy();
  EXPECT_EQ(calls(),
            "xfconf-query\n-c\nxfce4-desktop\n-l\n--\n"
            "xfconf-query\n-c\nxfce4-desktop\n-p\n/backdrop/screen0/monitor0/workspace0/"
            "last-image\n-s\n" +
                copy +
                "\n--\n"
                "xfconf-query\n-c\nxfce4-desktop\n-p\n/backdrop/screen0/monitorHDMI-1/workspace0/"
                "last-image\n-s\n" +
                copy + "\n--\n");
}

TEST_F(DesktopToolsTest, SwayGetsEveryOutputFilled) {
  makeWallpaperSetter(Desktop::Sway, copyFolder())->set(picture(), WallpaperFit::Desktop);
  // The star stands for every output and reaches the tool as it is, with no shell to expand it.
  // The path is in quotes because sway parses the command again and would split it at a space. The
  // command takes a mode along with the file, so Desktop becomes fill here.
  EXPECT_EQ(calls(), "swaymsg\noutput\n*\nbg\n\"" + theCopy() + "\"\nfill\n--\n");
}

TEST_F(DesktopToolsTest, LxdeAndLxqtLeaveTheModeToTheirFileManager) {
  makeWallpaperSetter(Desktop::Lxde, copyFolder())->set(picture(), WallpaperFit::Desktop);
  EXPECT_EQ(calls(), "pcmanfm\n--set-wallpaper\n" + theCopy() + "\n--\n");
  forgetCalls();
  makeWallpaperSetter(Desktop::Lxqt, copyFolder())->set(picture(), WallpaperFit::Desktop);
  // The copy of the Lxde call may still lie in the shared folder, so the newest is taken instead
  // of the only one.
  EXPECT_EQ(calls(), "pcmanfm-qt\n--set-wallpaper\n" + newestCopy() + "\n--\n");
}

// For each mode, the desktop's own setting of it, and the calls that set it with the picture
// (FILE the copy, MODE the setting).
struct ModeCalls {
  Desktop desktop;
  std::array<const char*, 5> modes;  // Fill, Fit, Stretch, Center, Tile
  std::string calls;
};

TEST_F(DesktopToolsTest, EachModeSetsTheDesktopsOwnOptionBeforeThePicture) {
  // Both prefixes stop in the middle of a word, so that the rows can complete them with a key or a
  // monitor name.
  const std::string gnome = "gsettings\nset\norg.gnome.desktop.background\npicture-";
  const std::string xfce = "xfconf-query\n-c\nxfce4-desktop\n-p\n/backdrop/screen0/monitor";
  // The log is compared in order, so a mode set after its picture fails; otherwise the new picture
  // would briefly show in the old mode. For Gnome with Tile, the first call sets picture-options
  // to 'wallpaper' and the two picture keys follow. The Xfce list has no image-style for
  // monitorHDMI-1, yet one is expected to be set: -n with -t int creates the property where it is
  // missing.
  const std::vector<ModeCalls> table{
      {Desktop::Gnome,
       {"zoom", "scaled", "stretched", "centered", "wallpaper"},
       gnome + "options\n'MODE'\n--\n" + gnome + "uri\n'file://FILE'\n--\n" + gnome +
           "uri-dark\n'file://FILE'\n--\n"},
      {Desktop::Cinnamon,
       {"zoom", "scaled", "stretched", "centered", "wallpaper"},
       "gsettings\nset\norg.cinnamon.desktop.background\npicture-options\n'MODE'\n--\n"
       "gsettings\nset\norg.cinnamon.desktop.background\npicture-uri\n'file://FILE'\n--\n"},
      {Desktop::Mate,
       {"zoom", "scaled", "stretched", "centered", "wallpaper"},
       "gsettings\nset\norg.mate.background\npicture-options\n'MODE'\n--\n"
       "gsettings\nset\norg.mate.background\npicture-filename\n'FILE'\n--\n"},
      {Desktop::Xfce,
       {"5", "4", "3", "1", "2"},
       "xfconf-query\n-c\nxfce4-desktop\n-l\n--\n" + xfce +
           "0/workspace0/image-style\n-n\n-t\nint\n-s\nMODE\n--\n" + xfce +
           "0/workspace0/last-image\n-s\nFILE\n--\n" + xfce +
           "HDMI-1/workspace0/image-style\n-n\n-t\nint\n-s\nMODE\n--\n" + xfce +
           "HDMI-1/workspace0/last-image\n-s\nFILE\n--\n"},
      {Desktop::Sway,
       {"fill", "fit", "stretch", "center", "tile"},
       "swaymsg\noutput\n*\nbg\n\"FILE\"\nMODE\n--\n"},
      {Desktop::Lxde,
       {"crop", "fit", "stretch", "center", "tile"},
       "pcmanfm\n--set-wallpaper\nFILE\n--wallpaper-mode\nMODE\n--\n"},
      {Desktop::Lxqt,
       {"zoom", "fit", "stretch", "center", "tile"},
       "pcmanfm-qt\n--set-wallpaper\nFILE\n--wallpaper-mode\nMODE\n--\n"}};
  // Must keep the order of ModeCalls::modes, since one index picks from both.
  const WallpaperFit fits[] = {WallpaperFit::Fill, WallpaperFit::Fit, WallpaperFit::Stretch,
                               WallpaperFit::Center, WallpaperFit::Tile};
  for (const ModeCalls& row : table) {
    // One setter goes through all five modes, so each turn clears the log and looks for the newest
    // copy.
    auto setter = makeWallpaperSetter(row.desktop, copyFolder());
    for (std::size_t i = 0; i < std::size(fits); ++i) {
      SCOPED_TRACE(row.modes[i]);
      forgetCalls();
      setter->set(picture(), fits[i]);
      QString expected = QString::fromStdString(row.calls);
      expected.replace("FILE", QString::fromStdString(newestCopy())).replace("MODE", row.modes[i]);
      EXPECT_EQ(calls(), expected.toStdString());
    }
  }
}

// A stand-in for swaybg that notes, when it draws, which earlier ones still run, then stays.
TEST_F(DesktopToolsTest, WlrootsGetsANewSwaybgAndTheOldOneEndsOnlyOnceItHasDrawn) {
  const std::string pids = folder.filePath("swaybg.pids").toStdString();
  // The script first notes which earlier process ids still answer, kill -0 being a test that sends
  // no signal, and then adds its own id. After 0.3 seconds it prints two lines in the form of a
  // Wayland protocol trace, a configure acknowledged and a surface committed, which stand for the
  // first drawing. The endless loop keeps it running as the real tool would.
  tool("swaybg",
       ("for p in $(cat '" + pids + "' 2>/dev/null); do kill -0 $p && echo \"running $p\" >> '" +
        pids + ".seen'; done\necho $$ >> '" + pids +
        "'\nsleep 0.3\n"
        "printf '[1.0] -> zwlr_layer_surface_v1@9.ack_configure(7)\\n[1.1] -> "
        "wl_surface@8.commit()\\n' >&2\n"
        "while :; do sleep 1; done\n")
           .c_str());
  auto setter = makeWallpaperSetter(Desktop::Wlroots, copyFolder());
  setter->set(picture(), WallpaperFit::Fit);
  const std::string first = newestCopy();
  setter->set(picture(), WallpaperFit::Tile);
  EXPECT_EQ(calls(), "swaybg\n-o\n*\n-i\n" + first + "\n-m\nfit\n--\nswaybg\n-o\n*\n-i\n" +
                         newestCopy() + "\n-m\ntile\n--\n");
  QFile started(QString::fromStdString(pids)), seen(QString::fromStdString(pids + ".seen"));
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  // Each start added one line, so the first id belongs to the old process and the second to the
  // new one.
  const QList<QByteArray> both = started.readAll().trimmed().split('\n');
  ASSERT_EQ(both.size(), 2);
  // The first still ran while the second started; gone once it had drawn; the second stays.
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  // One line in all: the first start found no earlier ids, and the second found the first still
  // running.
  EXPECT_EQ(seen.readAll().trimmed(), "running " + both[0]);
  // Waits, because the old process ends some time after set has returned. A child that has ended
  // but was not yet collected by its parent still answers signal 0, so this waits for that as
  // well.
  EXPECT_TRUE(waitFor([&] { return kill(both[0].toInt(), 0) != 0; }, 5000));
  EXPECT_EQ(kill(both[1].toInt(), 0), 0);
  // The script never ends by itself and would outlive the test.
  kill(both[1].toInt(), SIGTERM);
}

TEST_F(DesktopToolsTest, ASwaybgThatEndsAtOnceIsReportedWithItsComplaint) {
  // Ends before any sign of drawing, so set must notice the exit and pass on what the tool wrote
  // to its error output.
  tool("swaybg", "echo 'Compositor does not support zwlr_layer_shell_v1' >&2; exit 1\n");
  try {
    makeWallpaperSetter(Desktop::Wlroots, copyFolder())->set(picture(), WallpaperFit::Desktop);
    FAIL() << "no failure reported";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(),
                 "Cannot set the wallpaper: swaybg failed: Compositor does not "
                 "support zwlr_layer_shell_v1");
  }
}

TEST_F(DesktopToolsTest, AFailingToolIsReportedOnceThenPassedOver) {
  tool("gsettings", "echo 'No such schema' >&2; exit 1\n");
  QtPlatform platform(makeWallpaperSetter(Desktop::Mate, copyFolder()));
  try {
    platform.setWallpaper(picture(), WallpaperFit::Desktop);
    FAIL() << "no failure reported";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(),
                 "Cannot set the wallpaper: gsettings failed (exit status 1): No such schema");
  }
  // The tool fails again in the same way, but that failure has been reported. A wallpaper that
  // changes at an interval would otherwise bring the same message each time.
  EXPECT_NO_THROW(platform.setWallpaper(picture(), WallpaperFit::Desktop));
}

TEST_F(DesktopToolsTest, GnomeWithoutTheDarkKeyStillSetsThePicture) {
  // Fails for the dark key alone; the call for picture-uri still succeeds, so the picture is set
  // and no error is due.
  tool("gsettings", "case \"$*\" in *picture-uri-dark*) echo 'No such key' >&2; exit 1;; esac\n");
  EXPECT_NO_THROW(
      makeWallpaperSetter(Desktop::Gnome, copyFolder())->set(picture(), WallpaperFit::Desktop));
}

// The tools run on a thread of their own: set() returns while one runs, a picture that waited
// is passed over for a newer one, and a failure comes back through the event loop, once.
TEST_F(DesktopToolsTest, InTheBackgroundSetReturnsAtOnceAndOnlyTheNewestWaits) {
  const std::string gate = folder.filePath("go").toStdString();
  // The tool logs its call and then waits for the gate file, so the test decides when the first
  // picture is finished.
  tool("gsettings", ("while [ ! -e '" + gate + "' ]; do sleep 0.05; done\n").c_str());
  BackgroundSetter setter(makeWallpaperSetter(Desktop::Gnome, copyFolder()));
  setter.set(picture(), WallpaperFit::Desktop);
  QFile::remove(folder.filePath("temp.bmp"));  // the caller deletes its file at once
  // The first call has to be running before the next ones come. Were it still waiting, the newer
  // pictures would replace it too and the count below would be wrong.
  ASSERT_TRUE(waitFor([&] { return !calls().empty(); }, 5000)) << "the tool did not start";
  setter.set(picture(), WallpaperFit::Fill);     // passed over
  setter.set(picture(), WallpaperFit::Stretch);  // the newest
  // The first picture was set with Desktop, which touches no option, so an option in the log now
  // would mean that a later picture did not wait.
  EXPECT_EQ(calls().find("picture-options"), std::string::npos);
  // Opening the file creates it, which releases the waiting tool and lets every later call through
  // at once.
  QFile(QString::fromStdString(gate)).open(QIODevice::WriteOnly);
  // The first picture's two keys, then the newest's mode and its two keys.
  const auto callCount = [&] {
    // The separator put in front makes the first call look like the others, so one pattern finds
    // the start of each. The expected total is 2 for the first picture and 3 for the newest.
    const std::string log = "--\n" + calls();
    std::size_t count = 0;
    for (std::size_t at = 0; (at = log.find("--\ngsettings\n", at)) != std::string::npos; ++at)
      ++count;
    return count;
  };
  ASSERT_TRUE(waitFor([&] { return callCount() >= 5; }, 5000)) << calls();
  // The wait above ends at the fifth call; this leaves time for a sixth, which a picture wrongly
  // kept would cause.
  usleep(300000);
  EXPECT_EQ(callCount(), 5u) << calls();
  const std::string log = calls();
  EXPECT_NE(log.find("'stretched'"), std::string::npos) << log;
  // On Gnome Fill is 'zoom' and Stretch is 'stretched', so the option tells which of the two
  // waiting pictures was set.
  EXPECT_EQ(log.find("'zoom'"), std::string::npos) << "the picture that waited was set";
}

TEST_F(DesktopToolsTest, InTheBackgroundAFailureComesBackOnceAndAMissingPictureAtOnce) {
  tool("gsettings", "echo 'No such schema' >&2; exit 3\n");
  auto background =
      std::make_unique<BackgroundSetter>(makeWallpaperSetter(Desktop::Gnome, copyFolder()));
  // The platform takes over the setter in the next line, so this reference is good for as long as
  // the platform lives.
  BackgroundSetter& setter = *background;
  QtPlatform platform(std::move(background));
  std::vector<std::string> failures;
  platform.onWallpaperFailure = [&](const Error& e) { failures.push_back(e.what()); };
  platform.setWallpaper(picture(), WallpaperFit::Desktop);
  EXPECT_TRUE(testing::processUntil([&] { return !failures.empty(); }, 5000));
  platform.setWallpaper(picture(), WallpaperFit::Desktop);
  // Runs events for a whole second, so that a second report of the same failure would have time to
  // arrive and spoil the comparison.
  testing::processUntil([] { return false; }, 1000);
  EXPECT_EQ(failures,
            std::vector<std::string>{"Cannot set the wallpaper: gsettings failed (exit status 3): "
                                     "No such schema"});
  // The setter's own check, before the copy, as well as the platform's.
  EXPECT_THROW(setter.set(folder.filePath("missing.bmp").toStdString(), WallpaperFit::Desktop),
               UnshowablePictureError);
  // A missing picture is thrown to the caller straight away instead of coming back later through
  // onWallpaperFailure.
  EXPECT_THROW(
      platform.setWallpaper(folder.filePath("missing.bmp").toStdString(), WallpaperFit::Desktop),
      UnshowablePictureError);
}

// The tools' success reaches the platform too: the same failure after it is reported again.
TEST_F(DesktopToolsTest, InTheBackgroundTheSameFailureAfterASuccessIsReportedAgain) {
  const char* failing = "echo 'No such schema' >&2; exit 3\n";
  tool("gsettings", failing);
  QtPlatform platform(
      std::make_unique<BackgroundSetter>(makeWallpaperSetter(Desktop::Gnome, copyFolder())));
  std::vector<std::string> failures;
  platform.onWallpaperFailure = [&](const Error& e) { failures.push_back(e.what()); };
  platform.setWallpaper(picture(), WallpaperFit::Desktop);
  ASSERT_TRUE(testing::processUntil([&] { return failures.size() == 1; }, 5000));
  tool("gsettings", "");
  // Clears what the failing run logged, so the wait below cannot end on an old entry.
  forgetCalls();
  platform.setWallpaper(picture(), WallpaperFit::Desktop);
  // Both keys set, then the end's way back through the event loop.
  ASSERT_TRUE(testing::processUntil(
      [&] { return calls().find("picture-uri-dark") != std::string::npos; }, 5000));
  // The tool logs before it ends, so its success is still on its way when the wait above is over.
  // Were the next failure to come first, it would count as a repeat and not be reported.
  testing::processUntil([] { return false; }, 500);
  tool("gsettings", failing);
  platform.setWallpaper(picture(), WallpaperFit::Desktop);
  EXPECT_TRUE(testing::processUntil([&] { return failures.size() == 2; }, 5000));
  // The same script gives the same text, so it must be the success in between that makes the
  // failure worth reporting again.
  EXPECT_EQ(failures.back(), failures.front());
}

}  // namespace
}  // namespace murivane::qt
