#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "imaging/bmp_writer.h"
#include "platform/qt/wallpaper/desktop_choice.h"
#include "platform/qt/wallpaper/desktop_setters.h"

namespace murivane::qt {
namespace {

// Stand-ins for the desktops' tools, first on PATH: each writes its arguments, one a line, to
// a log and answers as the real tool would.
class DesktopToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    savedPath = std::getenv("PATH");
    tool("gsettings", "");
    tool("swaymsg", "");
    tool("xfconf-query",
         "case \"$*\" in *' -l') printf '/backdrop/screen0/monitor0/workspace0/last-image\\n"
         "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\\n"
         "/backdrop/screen0/monitor0/workspace0/image-style\\n/desktop-icons/style\\n';; esac\n");
    setenv("PATH", (folder.path().toStdString() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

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
    QFile log(folder.filePath("calls.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return log.readAll().toStdString();
  }
  std::string picture() {
    QFile file(folder.filePath("temp.bmp"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const Bitmap pixel(1, 1, 24);  // the setters hand the desktop only bitmaps they can read
    std::vector<std::uint8_t> bytes = BitmapFileHeader(pixel);
    bytes.insert(bytes.end(), pixel.bits().begin(), pixel.bits().end());
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return file.fileName().toStdString();
  }
  std::string copyFolder() const { return folder.filePath("data/murivane").toStdString(); }
  // The one copy the setter has made so far.
  std::string theCopy() const {
    const QStringList copies = QDir(QString::fromStdString(copyFolder())).entryList(QDir::Files);
    EXPECT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    return copies.isEmpty() ? "(none)" : copyFolder() + "/" + copies.front().toStdString();
  }

  QTemporaryDir folder;
  std::string savedPath;
};

TEST_F(DesktopToolsTest, GnomeSetsBothPictureKeysToACopysUri) {
  makeWallpaperSetter(Desktop::Gnome, copyFolder())->set(picture());
  const std::string uri = "'file://" + theCopy() + "'";
  EXPECT_EQ(calls(), "gsettings\nset\norg.gnome.desktop.background\npicture-uri\n" + uri +
                         "\n--\ngsettings\nset\norg.gnome.desktop.background\npicture-uri-dark\n" +
                         uri + "\n--\n");
}

TEST_F(DesktopToolsTest, MateSetsThePlainFileName) {
  makeWallpaperSetter(Desktop::Mate, copyFolder())->set(picture());
  EXPECT_EQ(calls(),
            "gsettings\nset\norg.mate.background\npicture-filename\n'" + theCopy() + "'\n--\n");
}

TEST_F(DesktopToolsTest, CinnamonSetsItsOwnKey) {
  makeWallpaperSetter(Desktop::Cinnamon, copyFolder())->set(picture());
  EXPECT_NE(calls().find("org.cinnamon.desktop.background\npicture-uri\n'file://"),
            std::string::npos);
}

TEST_F(DesktopToolsTest, XfceSetsEveryBackdropImageAndNothingElse) {
  makeWallpaperSetter(Desktop::Xfce, copyFolder())->set(picture());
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
  makeWallpaperSetter(Desktop::Sway, copyFolder())->set(picture());
  EXPECT_EQ(calls(), "swaymsg\noutput\n*\nbg\n\"" + theCopy() + "\"\nfill\n--\n");
}

TEST_F(DesktopToolsTest, AFailingToolIsReportedOnceThenPassedOver) {
  tool("gsettings", "echo 'No such schema' >&2; exit 1\n");
  auto setter = makeWallpaperSetter(Desktop::Mate, copyFolder());
  try {
    setter->set(picture());
    FAIL() << "no failure reported";
  } catch (const Error& failure) {
    EXPECT_STREQ(failure.what(),
                 "Cannot set the wallpaper: gsettings failed (exit status 1): No such schema");
  }
  EXPECT_NO_THROW(setter->set(picture()));
}

TEST_F(DesktopToolsTest, GnomeWithoutTheDarkKeyStillSetsThePicture) {
  tool("gsettings", "case \"$*\" in *picture-uri-dark*) echo 'No such key' >&2; exit 1;; esac\n");
  EXPECT_NO_THROW(makeWallpaperSetter(Desktop::Gnome, copyFolder())->set(picture()));
}

}  // namespace
}  // namespace murivane::qt
