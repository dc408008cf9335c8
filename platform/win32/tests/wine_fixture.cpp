/*
 * Gives each test case its own folder, wine prefix and X server, and a driver program under wine
 * that carries out the test's commands. SetUp builds these in order, since the wine runs need the
 * display and the prefix from the environment. Nearly all questions about windows, pixels and exit
 * codes then go through ask, one line out and one line back, while the picture helpers write
 * straight into the case's picture folder. TearDown takes it all down again and leaves the
 * pictures and the driver's log for reading afterwards.
 */
#include "platform/win32/tests/wine_fixture.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "about/about_window_design.h"
#include "app/main_window_design.h"
#include "imaging/bmp_writer.h"
#include "tests/support/jpeg_samples.h"
#include "tests/support/small_gif.h"

namespace murivane::win32::testing {
namespace fs = std::filesystem;
namespace {

constexpr int kPictureWidth = 64, kPictureHeight = 48;
constexpr int kAnswerMs = 20000;

// The id follows from the control's place in the design's list, so the third control has 1002;
// reordering the list changes the ids. An unknown name throws rather than giving an id past the
// end.
int controlId(const WindowDesign& design, const std::string& name) {
  const auto& controls = design.controls;
  const auto found = std::find_if(controls.begin(), controls.end(),
                                  [&](const ControlDesign& c) { return c.name == name; });
  if (found == controls.end()) throw std::logic_error("no control " + name);
  return 1000 + static_cast<int>(found - controls.begin());
}

// The case's folder name: its suite and name, "/" of parameterised names left out.
std::string caseName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // A "/" would make nested folders: "Sizes.Fits/0" becomes "Sizes.Fits-0".
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

}  // namespace

int mainControl(const std::string& name) {
  return controlId(mainWindowDesign(), name);
}

int aboutControl(const std::string& name) {
  return controlId(aboutWindowDesign(), name);
}

void WineTest::SetUp() {
  case_ = fs::path(MURIVANE_WINE_CASES) / caseName();
  prefix_ = case_ / "prefix";
  pictures_ = case_ / "pictures";
  // Clears what an earlier run left. The prefix must not exist when cp runs below, or the template
  // would be copied into it as a subfolder.
  fs::remove_all(case_);
  fs::create_directories(pictures_);
  ASSERT_TRUE(fs::exists(fs::path(MURIVANE_WINE_TEMPLATE) / "system.reg"))
      << "no wine prefix at " << MURIVANE_WINE_TEMPLATE << " (made by the wine.prefix test)";
  for (const char* program : {MURIVANE_WIN32_PROGRAM, MURIVANE_DRIVER})
    ASSERT_TRUE(fs::exists(program)) << program << " is missing: `make win32` builds it";
  // Each case works on a copy, so registry changes made in it do not reach the template or other
  // cases.
  ASSERT_EQ(runToEnd({"cp", "-a", MURIVANE_WINE_TEMPLATE, prefix_.string()}), 0);

  server_ =
      std::make_unique<XServer>(std::vector<std::string>{"Xvfb", "-screen", "0", "1024x768x24"});
  const std::string display = server_->display();

  // Every wine run of the case, the driver's and the server's, shares this environment.
  setenv("DISPLAY", display.c_str(), 1);
  setenv("WINEPREFIX", prefix_.c_str(), 1);
  setenv("WINEARCH", "win32", 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
  unsetenv("WAYLAND_DISPLAY");
  // 96 is the usual Windows value and needs no entry; another one is written before the driver
  // starts.
  if (logPixels_ != 96) {
    ASSERT_EQ(runToEnd({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", std::to_string(logPixels_), "/f"}),
              0);
  }
  transcript_.open(case_ / "driver.log");
  driver_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{"wine", MURIVANE_DRIVER},
                                     ChildOptions{.folder = pictures_.string(), .piped = true});
}

void WineTest::TearDown() {
  if (driver_) {
    try {
      driver_->request("quit", 1000);
    } catch (const std::exception&) {
      // It ends without answering; the server's end below takes it along.
    }
  }
  // Finds its server through the WINEPREFIX set in SetUp and ends the wine programs of that
  // prefix, before the display they draw on goes away.
  runToEnd({"wineserver", "-k"});
  driver_.reset();
  server_.reset();
  // With an error code the removal does not throw, so a file still held cannot fail the case here.
  std::error_code ignored;
  fs::remove_all(prefix_, ignored);
}

void WineTest::save(const std::string& name, const std::string& bytes) const {
  std::ofstream(pictures_ / name, std::ios::binary) << bytes;
}

void WineTest::save(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream(pictures_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string WineTest::read(const std::string& name) const {
  std::ifstream in(pictures_ / name, std::ios::binary);
  // Tells an absent file from an empty one, which reads as "".
  if (!in) return "(missing)";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WineTest::bmp(const std::string& name, Rgb colour) const {
  Bitmap bitmap(kPictureWidth, kPictureHeight, 24);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      // Three bytes a pixel in the order blue, green, red, as 24-bit bitmaps store them: x = 2
      // starts at byte 6 of the row.
      auto* pixel = bitmap.row(y).data() + 3 * x;
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  std::vector<std::uint8_t> file = bitmapFileHeader(bitmap);
  file.insert(file.end(), bitmap.bits().begin(), bitmap.bits().end());
  save(name, file);
}

void WineTest::jpeg(const std::string& name, Rgb colour) const {
  murivane::testing::Samples samples{kPictureWidth, kPictureHeight, 3, {}};
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i)
    samples.bytes.insert(samples.bytes.end(), {colour.red, colour.green, colour.blue});
  save(name, murivane::testing::encodeJpeg(samples));
}

void WineTest::gif(const std::string& name, Rgb colour) const {
  murivane::testing::SmallGif file;
  file.letters = "C";
  file.colours = {colour};
  file.backgroundIndex = 0;
  file.width = kPictureWidth;
  file.height = kPictureHeight;
  file.frames = {
      {.rows = std::vector<std::string>(kPictureHeight, std::string(kPictureWidth, 'C'))}};
  save(name, file.bytes());
}

std::vector<std::string> WineTest::temporaryBitmaps() const {
  // The temporary folders of the prefix lie below its users' folders.
  std::vector<std::string> found;
  // The comparison below minds case, so a file ending in ".BMP" is not counted.
  for (const auto& entry : fs::recursive_directory_iterator(
           prefix_ / "drive_c" / "users", fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file() && entry.path().extension() == ".bmp")
      found.push_back(entry.path().string());
  return found;
}

// Joins the parts with tabs into one line, so a part must hold neither a tab nor a line break. The
// answer is "ok", alone or followed by one separator and the result: "ok" gives "" and a result of
// "1" is cut out from the fourth character on. Any other answer throws with the command in its
// text.
std::string WineTest::ask(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& part : command) line += (line.empty() ? "" : "\t") + part;
  // A set-up that failed part-way (a derived one goes on after the base's) has no driver.
  if (!driver_) throw std::runtime_error(line + ": no test driver, the set-up failed");
  const std::string answer = driver_->request(line, kAnswerMs);
  // Logged before the check and flushed at once, so the log also holds the answer that made a case
  // fail.
  transcript_ << line << " => " << answer << std::endl;
  if (answer.rfind("ok", 0) != 0) throw std::runtime_error(line + ": " + answer);
  return answer.size() > 3 ? answer.substr(3) : std::string();
}

void WineTest::startProgram() {
  ask({"start", windowsPath(MURIVANE_WIN32_PROGRAM), windowsPath(pictures_)});
}

// Starts the program with `from` as the folder passed to the driver and returns the driver's
// number for it, which waitForExit takes to tell several running programs apart.
int WineTest::startProgram(const fs::path& from, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"start", windowsPath(MURIVANE_WIN32_PROGRAM), windowsPath(from)};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return std::stoi(ask(command));
}

fs::path WineTest::folder(const std::string& name) const {
  const fs::path made = case_ / name;
  fs::create_directories(made);
  return made;
}

Rgb WineTest::pixel(int x, int y) {
  std::istringstream in(ask({"pixel", std::to_string(x), std::to_string(y)}));
  int red = 0, green = 0, blue = 0;
  in >> red >> green >> blue;
  return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
          static_cast<std::uint8_t>(blue)};
}

int WineTest::waitForExit(int ms, int program) {
  std::string code;
  // The result of the wait is not needed: code keeps the last answer, which is still "running" if
  // the time ran out, and that becomes -1.
  waitFor([&] { return (code = ask({"exit-code", std::to_string(program)})) != "running"; }, ms);
  return code == "running" ? -1 : std::stoi(code);
}

// An answer of "2", "A" and "B" between tabs gives A and B; a count of 0 alone gives an empty
// list.
std::vector<std::string> WineTest::reports() {
  std::istringstream in(ask({"boxes", kReportCaption}));
  std::vector<std::string> texts;
  std::string field;
  std::getline(in, field, '\t');  // the count
  while (std::getline(in, field, '\t')) texts.push_back(field);
  return texts;
}

void WineTest::runLinuxProgram() {
  // A home, cache and runtime folder inside the case keep the program away from the settings of
  // whoever runs the tests, and the bus address leads to no session bus.
  const fs::path home = case_ / "home";
  fs::create_directories(home / "run");
  // The XDG rules want the runtime folder open to its owner alone.
  fs::permissions(home / "run", fs::perms::owner_all);
  ChildProcess program(
      {MURIVANE_LINUX_PROGRAM},
      {.environment = {{"XDG_CURRENT_DESKTOP", ""},
                       {"DESKTOP_SESSION", ""},
                       {"QT_QPA_PLATFORM", "xcb"},
                       {"HOME", home.string()},
                       {"XDG_RUNTIME_DIR", (home / "run").string()},
                       {"XDG_CACHE_HOME", (home / "cache").string()},
                       {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/murivane-test-bus"},
                       {"ASAN_OPTIONS", "detect_leaks=0"}},
       .folder = pictures_.string()});
  ASSERT_EQ(
      runToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Murivane$"}, {}, 30000),
      0)
      << "the Linux program's window did not appear";
  // Its close sequence runs on SIGTERM as on "Exit".
  program.stop(10000);
  ASSERT_EQ(program.waitForExit(0), 0);
}

// Wine maps drive Z: to the root of the Linux file system, so "/tmp/a/../b" becomes "Z:\tmp\b".
// The path is tidied as text only: links are not resolved, and a separator at the end stays.
std::string WineTest::windowsPath(const fs::path& path) const {
  std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

}  // namespace murivane::win32::testing
