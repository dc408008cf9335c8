#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "platform/error.h"
#include "platform/qt/wallpaper/desktop_choice.h"
#include "platform/qt/wallpaper/desktop_setters.h"
#include "platform/qt/wallpaper/external_tool.h"
#include "platform/qt/wallpaper/stable_copy.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt {
namespace {

struct Session {
  std::map<std::string, std::string> variables;
  Desktop expected;
};

class DesktopChoiceTest : public ::testing::TestWithParam<Session> {};

TEST_P(DesktopChoiceTest, SessionVariablesChooseTheSetter) {
  const auto& variables = GetParam().variables;
  const Environment environment = [&](const char* name) {
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
  };
  EXPECT_EQ(detectDesktop(environment), GetParam().expected);
}

const std::string kX = ":0";
INSTANTIATE_TEST_SUITE_P(
    Sessions, DesktopChoiceTest,
    ::testing::Values(
        Session{{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Unity"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Pantheon"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}, {"DISPLAY", kX}}, Desktop::Cinnamon},
        Session{{{"XDG_CURRENT_DESKTOP", "MATE"}, {"DISPLAY", kX}}, Desktop::Mate},
        Session{{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DISPLAY", kX}}, Desktop::Xfce},
        Session{{{"DESKTOP_SESSION", "xfce"}, {"DISPLAY", kX}}, Desktop::Xfce},
        Session{{{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                Desktop::Plasma},
        Session{{{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}},
                Desktop::Sway},
        Session{{{"XDG_CURRENT_DESKTOP", "sway"}}, Desktop::Sway},
        Session{{{"DISPLAY", kX}}, Desktop::XRoot},
        Session{{{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", kX}}, Desktop::XRoot},
        Session{{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", kX}}, Desktop::Unsupported},
        Session{{}, Desktop::Unsupported}));

// Fails with the message it is given, or succeeds when it is empty.
class ScriptedSetter : public WallpaperSetter {
 public:
  explicit ScriptedSetter(std::string& failure) : failure_(failure) {}
  void set(const std::string&) override {
    if (!failure_.empty()) throw Error(failure_);
  }

 private:
  std::string& failure_;
};

TEST(ReportOnceSetterTest, ALastingFailureIsReportedOnce) {
  std::string failure = "Cannot set the wallpaper: gsettings could not be started";
  ReportOnceSetter setter(std::make_unique<ScriptedSetter>(failure));
  EXPECT_THROW(setter.set("a.bmp"), Error);
  EXPECT_NO_THROW(setter.set("b.bmp"));  // the same failure again
  failure = "Cannot set the wallpaper: another failure";
  EXPECT_THROW(setter.set("c.bmp"), Error);
  failure.clear();
  EXPECT_NO_THROW(setter.set("d.bmp"));
  failure = "Cannot set the wallpaper: another failure";
  EXPECT_THROW(setter.set("e.bmp"), Error);  // after a success it is new again
}

TEST(ExternalToolTest, ArgumentsReachTheToolUnchangedWithoutAShell) {
  EXPECT_EQ(runTool("printf", {"%s|", "a b;c", "$(echo no)", "*"}), "a b;c|$(echo no)|*|");
}

TEST(ExternalToolTest, FailuresNameTheTool) {
  try {
    runTool("sh", {"-c", "echo refused >&2; exit 3"});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot set the wallpaper: sh failed (exit status 3): refused");
  }
  try {
    runTool("murivane-no-such-tool", {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot set the wallpaper: murivane-no-such-tool could not be started");
  }
}

// The files of a folder, sorted by name.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StableCopyTest, EachCopyHasANewNameAndOnlyTheNewestTwoOfOursAreKept) {
  const auto folder = std::filesystem::temp_directory_path() / "murivane-stable-copy-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // What an earlier run left, and a file that is not ours.
  std::ofstream(folder / "wallpaper-0000000000000001.bmp") << "earlier run";
  std::ofstream(folder / "wallpaper-mine.bmp") << "not ours";
  const auto source = std::filesystem::temp_directory_path() / "murivane-stable-copy-src.bmp";
  StableCopy copy(folder.string());
  std::vector<std::string> copies;
  for (const char* content : {"one", "two", "three"}) {
    std::ofstream(source) << content;
    copies.push_back(copy.copy(source.string()));
    std::filesystem::remove(source);
    std::ifstream kept(copies.back());
    std::string text;
    kept >> text;
    EXPECT_EQ(text, content);
  }
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_NE(copies[1], copies[2]);
  EXPECT_NE(copies[0], copies[2]);
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{std::filesystem::path(copies[1]).filename().string(),
                                      std::filesystem::path(copies[2]).filename().string(),
                                      "wallpaper-mine.bmp"}));
  // A later run never reuses a name: the desktop may still hold the picture it had for it.
  const std::string next = StableCopy(folder.string()).copy(copies[2]);
  EXPECT_GT(next, copies[2]);
  EXPECT_THROW(copy.copy(source.string()), Error);
  std::filesystem::remove_all(folder);
}

TEST(StableCopyTest, ANamedPipeIsRefusedAtOnceInsteadOfHoldingTheTick) {
  const auto folder = std::filesystem::temp_directory_path() / "murivane-stable-copy-fifo";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "x.bmp").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto copying = std::async(std::launch::async, [&] {
    try {
      StableCopy((folder / "copies").string()).copy(fifo);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  });
  if (copying.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Open the pipe's other end, so that the blocked reader ends and the test can.
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "the copy waited on the named pipe";
  }
  EXPECT_EQ(copying.get(), "Cannot set the wallpaper: cannot read " + fifo);
  std::filesystem::remove_all(folder);
}

TEST(StableCopyTest, AFolderThatCannotTakeTheCopyFailsAlikeForEveryPicture) {
  const auto temp = std::filesystem::temp_directory_path();
  const auto blocker = temp / "murivane-stable-copy-blocker";
  std::ofstream(blocker) << "a file where the folder should be";
  ReportOnceSetter setter(std::make_unique<GSettingsSetter>(
      std::vector<GSettingsSetter::Key>{}, StableCopy((blocker / "murivane").string())));
  std::vector<std::string> failures;
  for (const char* name : {"murivane-tick-1.bmp", "murivane-tick-2.bmp"}) {
    const auto source = temp / name;
    std::ofstream(source) << "BM";
    try {
      setter.set(source.string());
    } catch (const Error& e) {
      failures.push_back(e.what());
    }
    std::filesystem::remove(source);
  }
  // One report for a lasting failure, naming the folder rather than the picture.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(blocker.string()), std::string::npos) << failures[0];
  EXPECT_EQ(failures[0].find("murivane-tick-1"), std::string::npos) << failures[0];
  std::filesystem::remove(blocker);

  // A picture that is not there is named.
  try {
    StableCopy((temp / "murivane-stable-copy-unused").string()).copy("/nonexistent/x.bmp");
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot set the wallpaper: cannot read /nonexistent/x.bmp");
  }
}

TEST(DesktopSettersTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
  const std::string uri = "file:///tmp/a'b\"c\\d.bmp";
  const std::string script = PlasmaSetter::script(uri);
  const auto start = script.find('[');
  const auto end = script.find(']');
  const QJsonDocument literal =
      QJsonDocument::fromJson(QByteArray::fromStdString(script.substr(start, end - start + 1)));
  ASSERT_TRUE(literal.isArray());
  EXPECT_EQ(literal.array().at(0).toString().toStdString(), uri);
}

TEST(DesktopSettersTest, SwayGetsTheFileQuotedForItsCommandParser) {
  EXPECT_EQ(SwaySetter::arguments("/home/a b/x.bmp"),
            (std::vector<std::string>{"output", "*", "bg", "\"/home/a b/x.bmp\"", "fill"}));
  EXPECT_EQ(SwaySetter::arguments("/q\"x")[3], "\"/q\\\"x\"");
}

TEST(DesktopSettersTest, UnsupportedDesktopSaysSo) {
  EXPECT_THROW(UnsupportedDesktopSetter().set("/tmp/x.bmp"), Error);
}

TEST(CoverScreenTest, FillsTheScreenKeepingProportionsAndCropsTheOverflow) {
  // A wide picture: left half red, right half blue, with a green stripe in the middle.
  QImage picture(40, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  const QImage screen = coverScreen(picture, QSize(20, 20));
  ASSERT_EQ(screen.size(), QSize(20, 20));
  // Scaled to 80 x 20, the middle 20 columns are kept: red then blue, top to bottom.
  EXPECT_EQ(qRed(screen.pixel(2, 10)), 255);
  EXPECT_EQ(qBlue(screen.pixel(17, 10)), 255);
  EXPECT_EQ(qRed(screen.pixel(2, 0)), 255);
  EXPECT_EQ(qRed(screen.pixel(2, 19)), 255);
}

}  // namespace
}  // namespace murivane::qt
