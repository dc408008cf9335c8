// The Windows backend's controls in the real program, driven with real messages from outside
// and read back through the window API.
#include <chrono>
#include <sstream>
#include <thread>
#include <tuple>

#include "platform/win32/tests/wine_fixture.h"

namespace murivane::win32::testing {
namespace {

constexpr Rgb kGrey{128, 128, 128};

class BackendTest : public WineTest {
 protected:
  // Three pictures, no list file: the catalogue a.bmp, b.bmp, c.bmp, all ticked.
  void SetUp() override {
    WineTest::SetUp();
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) bmp(name, kGrey);
    startProgram();
    ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  }
  std::string control(const char* command, const std::string& name) {
    return ask({command, kMain, std::to_string(mainControl(name))});
  }
  std::string interval() { return control("text", kIntervalLabel); }
  // Space as a key press; "+" and "-" as the characters they type.
  void type(char key) {
    const std::string list = std::to_string(mainControl(kPictureList));
    if (key == ' ')
      ask({"key", kMain, list, "32"});
    else
      ask({"char", kMain, list, std::string(1, key)});
  }
  void select(int line) {
    ask({"select", kMain, std::to_string(mainControl(kPictureList)), std::to_string(line)});
    ASSERT_TRUE(
        waitFor([&] { return control("selected", kPictureList) == std::to_string(line); }, 5000));
  }
  // Exit, then the marks as the list file holds them, one letter a line: T or F.
  std::string marksAfterExit() {
    click(kMain, mainControl(kExitButton));
    EXPECT_EQ(waitForExit(10000), 0);
    std::istringstream in(read("Murivane.Dat"));
    std::string line, marks;
    for (int i = 0; std::getline(in, line); ++i)
      if (i % 2) marks += line.rfind("True", 0) == 0 ? 'T' : 'F';
    return marks;
  }
};

TEST_F(BackendTest, MainWindowIsBuiltFromItsDesign) {
  EXPECT_EQ(ask({"text", kMain, "0"}), "Murivane");
  EXPECT_EQ(ask({"client", kMain, "0"}), "207 220");
  EXPECT_EQ(control("text", kStartButton), "Start");
  EXPECT_EQ(control("text", kExitButton), "Exit");
  EXPECT_EQ(control("text", kAboutButton), "About");
  EXPECT_EQ(control("bounds", kStartButton), "152 4 53 21");
  EXPECT_EQ(control("bounds", kPictureList), "4 4 141 212");
  EXPECT_EQ(interval(), "30");
  EXPECT_EQ(control("count", kPictureList), "3");
  EXPECT_EQ(control("checked", kRandomOrderBox), "0");
  // Centred on the screen when first shown.
  EXPECT_EQ(ask({"screen"}), "1024 768");
}

// The flat buttons draw their captions in their own colours: green, maroon and navy.
TEST_F(BackendTest, FlatButtonsShowTheirCaptionsInTheirColours) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> buttons = {
      {"SpeedButton1", {"0", "128", "0"}},
      {"SpeedButton2", {"128", "0", "0"}},
      {"SpeedButton3", {"0", "0", "128"}}};
  for (const auto& [name, colour] : buttons) {
    std::vector<std::string> command = {"pixels-of", kMain, std::to_string(mainControl(name))};
    command.insert(command.end(), colour.begin(), colour.end());
    EXPECT_TRUE(waitFor([&] { return std::stoi(ask(command)) > 10; }, 5000)) << name;
  }
}

TEST_F(BackendTest, ArrowPressAndReleaseStepTheInterval) {
  const std::string arrows = std::to_string(mainControl(kIntervalArrows));
  ask({"press", kMain, arrows, "up"});
  EXPECT_TRUE(waitFor([&] { return interval() != "30"; }, 5000)) << "the press did not step";
  ask({"release", kMain, arrows, "up"});
  const int raised = std::stoi(interval());
  EXPECT_GT(raised, 30);
  ask({"press", kMain, arrows, "down"});
  EXPECT_TRUE(waitFor([&] { return std::stoi(interval()) < raised; }, 5000));
  ask({"release", kMain, arrows, "down"});
  // Released, the value rests: it is what the settings file gets.
  const std::string rested = interval();
  click(kMain, mainControl(kExitButton));
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_NE(read("Murivane.ini").find("Interval=" + rested + "\r\n"), std::string::npos);
}

// Held with the pointer dragged off the arrows, the value stops; back on, it runs again.
TEST_F(BackendTest, AHeldArrowStopsRepeatingWhileThePointerIsOffIt) {
  const std::string arrows = std::to_string(mainControl("UpDown1"));
  ask({"press", kMain, arrows, "up"});
  ASSERT_TRUE(waitFor([&] { return interval() != "30"; }, 5000)) << "the press did not step";
  ask({"drag", kMain, arrows, "off"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the move is taken
  const std::string off = interval();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(interval(), off) << "the arrow went on repeating with the pointer off it";
  ask({"drag", kMain, arrows, "up"});
  EXPECT_TRUE(waitFor([&] { return interval() != off; }, 5000)) << "no repeat back on the arrow";
  ask({"release", kMain, arrows, "up"});
}

TEST_F(BackendTest, CheckBoxClicksTickTheOptions) {
  click(kMain, mainControl(kRandomOrderBox));
  click(kMain, mainControl(kAutoStartBox));
  EXPECT_TRUE(waitFor([&] { return control("checked", kAutoStartBox) == "1"; }, 5000));
  EXPECT_EQ(control("checked", kRandomOrderBox), "1");
  EXPECT_EQ(marksAfterExit(), "TTT");
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=1\r\nAuto=1\r\n");
}

// Keys on the check list: Space toggles the selected line, "-" unticks all, "+" ticks all.
struct KeysCase {
  const char* name;
  std::string keys;  // typed after line 1 is selected
  const char* marks;
};

void PrintTo(const KeysCase& keys, std::ostream* out) {
  *out << keys.name;
}

class CheckListKeysTest : public BackendTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(CheckListKeysTest, ChangeTheMarksTheListFileGets) {
  select(1);
  for (char key : GetParam().keys) type(key);
  EXPECT_EQ(marksAfterExit(), GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(Keys, CheckListKeysTest,
                         ::testing::Values(KeysCase{"Space", " ", "TFT"},
                                           KeysCase{"SpaceTwice", "  ", "TTT"},
                                           KeysCase{"Minus", "-", "FFF"},
                                           KeysCase{"MinusThenPlus", "-+", "TTT"},
                                           KeysCase{"MinusThenSpace", "- ", "FTF"}),
                         [](const auto& info) { return info.param.name; });

// Type-ahead, as the system's lists have it: a letter selects the next name that begins with it,
// without regard to case, going round past the end; a letter no name begins with changes nothing.
TEST_F(WineTest, ALetterTypedInTheListSelectsTheNextNameBeginningWithIt) {
  for (const char* name : {"Apple.bmp", "bee.bmp", "apricot.bmp", "cat.bmp"}) bmp(name, kGrey);
  startProgram();
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  const std::string list = std::to_string(mainControl("listbox1"));
  ASSERT_TRUE(waitFor([&] { return ask({"count", kMain, list}) == "4"; }, 5000));
  // Each step moves the selection; "z", which no name begins with, is followed by "c".
  std::vector<std::string> selected{"-1"};
  for (const char* typed : {"a", "A", "a", "B", "zc"}) {
    for (const char* c = typed; *c; ++c) ask({"char", kMain, list, std::string(1, *c)});
    ASSERT_TRUE(waitFor(
        [&] {
          return ask({"selected", kMain, list}) != selected.back();
        },
        5000))
        << "nothing selected for " << typed;
    selected.push_back(ask({"selected", kMain, list}));
  }
  selected.erase(selected.begin());
  click(kMain, mainControl("SpeedButton2"));
  ASSERT_EQ(waitForExit(10000), 0);
  // The names in the list's order, as the list file holds them.
  std::istringstream in(read("Murivane.Dat"));
  std::vector<std::string> names;
  for (std::string name, mark; std::getline(in, name) && std::getline(in, mark);)
    names.push_back(name.substr(0, name.find('\r')));
  ASSERT_EQ(names.size(), 4u);
  std::vector<std::string> seen;
  for (const std::string& index : selected) seen.push_back(names.at(std::stoul(index)));
  EXPECT_EQ(seen[0].front() | 0x20, 'a');
  EXPECT_EQ(seen[1].front() | 0x20, 'a');
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(seen[2], seen[0]) << "the search did not go round past the end";
  EXPECT_EQ(seen[3], "bee.bmp");
  EXPECT_EQ(seen[4], "cat.bmp");
}

// Past line 65,535 a click on a box still ticks its own line. The list file names pictures
// that are not there, the cheapest long list: the list is kept when the program asks whether
// to list the folder anew.
TEST_F(WineTest, AClickPastLine65535TogglesThatLine) {
  constexpr int kLines = 70000, kClicked = 65541;
  std::string list;
  for (int i = 0; i < kLines; ++i) list += "p" + std::to_string(100000 + i) + ".bmp\r\nTrue\r\n";
  save("Murivane.Dat", list);
  startProgram();
  ASSERT_TRUE(waitFor([&] { return ask({"boxes", "Confirm"}) != "0"; }, 10000));
  ask({"answer", "Confirm", "2"});
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  const std::string listbox = std::to_string(mainControl(kPictureList));
  ASSERT_EQ(ask({"count", kMain, listbox}), std::to_string(kLines));
  const std::string top = std::to_string(kClicked - 1), clicked = std::to_string(kClicked);
  ask({"scroll-to", kMain, listbox, top});
  ASSERT_TRUE(waitFor([&] { return ask({"top", kMain, listbox}) == top; }, 5000));
  ask({"click-box", kMain, listbox, clicked});
  ASSERT_TRUE(waitFor([&] { return ask({"selected", kMain, listbox}) == clicked; }, 5000));
  click(kMain, mainControl(kExitButton));
  ASSERT_EQ(waitForExit(10000), 0);
  std::string expected = list;
  const std::string name = "p" + std::to_string(100000 + kClicked) + ".bmp\r\n";
  expected.replace(expected.find(name) + name.size(), 4, "False");
  EXPECT_TRUE(read("Murivane.Dat") == expected) << "another line than " << kClicked << " toggled";
}

// The system draws a check box's focus around its caption: the two without one show it around
// themselves, once Tab moves it there, and lose it when it moves on.
TEST_F(BackendTest, TheCheckBoxesWithoutCaptionsShowTheFocus) {
  const auto look = [&](int id) { return ask({"look", kMain, std::to_string(id)}); };
  const auto focus = [&] { return std::stoi(ask({"focus-id", kMain})); };
  const auto tabTo = [&](int id) {
    for (int i = 0; i < 4 && focus() != id; ++i) {
      const int before = focus();
      ask({"key", kMain, std::to_string(before), "9"});
      ASSERT_TRUE(waitFor([&] { return focus() != before; }, 5000));
    }
    ASSERT_EQ(focus(), id);
  };
  const int box1 = mainControl("CheckBox1"), box2 = mainControl("CheckBox2"),
            list = mainControl("listbox1");
  tabTo(list);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn without the focus
  const std::string plain1 = look(box1), plain2 = look(box2);
  for (const auto& [box, other, plain, plainOther] :
       {std::tuple(box1, box2, plain1, plain2), std::tuple(box2, box1, plain2, plain1)}) {
    tabTo(box);
    EXPECT_TRUE(waitFor([&] { return look(box) != plain; }, 5000)) << "no focus shown on " << box;
    EXPECT_EQ(look(other), plainOther);
    tabTo(list);
    EXPECT_TRUE(waitFor([&] { return look(box) == plain; }, 5000)) << "the focus stayed on " << box;
  }
}

// The list's boxes and the arrow pair look as the system's own parts: of the visual theme
// while one is active, the classic look without one.
class ThemeTest : public WineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ThemeTest, TheListsBoxesAndTheArrowsAreDrawnAsTheSystemDrawsThem) {
  const bool themed = GetParam();
  bmp("a.bmp", kGrey);
  ask({"theme-active", themed ? "1" : "0"});
  startProgram();
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  const std::string list = std::to_string(mainControl("listbox1"));
  const std::string arrows = std::to_string(mainControl("UpDown1"));
  ask({"char", kMain, list, "-"});  // the line unticked, as the parts are drawn to compare
  const char* look = themed ? "theme" : "classic";
  EXPECT_TRUE(waitFor(
      [&] {
        return ask({"shows-part", kMain, list, "box", look}) == "1";
      },
      5000))
      << "the list's box";
  EXPECT_EQ(ask({"shows-part", kMain, arrows, "up", look}), "1") << "the upper arrow";
  EXPECT_EQ(ask({"shows-part", kMain, arrows, "down", look}), "1") << "the lower arrow";
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Themed" : "Classic"; });

TEST_F(BackendTest, AboutIsModalOverTheMainWindow) {
  click(kMain, mainControl(kAboutButton));
  ASSERT_TRUE(waitFor([&] { return state(kAbout) == "shown"; }, 5000)) << "no About window";
  EXPECT_EQ(state(kMain), "disabled");
  ask({"close-box", kAbout, "0"});
  EXPECT_TRUE(waitFor([&] { return state(kAbout) == "hidden"; }, 5000));
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
}

// Minimised, the About window takes the program to its taskbar button, which brings both
// windows back as they were, the About window in front.
TEST_F(BackendTest, AMinimisedAboutWindowComesBackWithTheMainWindow) {
  click(kMain, mainControl(kAboutButton));
  ASSERT_TRUE(waitFor([&] { return state(kAbout) == "shown"; }, 5000)) << "no About window";
  ask({"minimise", kAbout, "0"});
  EXPECT_TRUE(waitFor([&] { return state(kAbout) == "hidden" && state(kMain) == "hidden"; }, 5000));
  EXPECT_EQ(state(kApplication), "minimised");
  ask({"restore", kApplication, "0"});
  EXPECT_TRUE(waitFor([&] { return state(kAbout) == "shown"; }, 5000));
  EXPECT_EQ(state(kMain), "disabled");
  EXPECT_TRUE(waitFor([&] { return ask({"foreground"}) == kAbout; }, 5000));
  ask({"close-box", kAbout, "0"});
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
}

TEST_F(BackendTest, DoubleClickShowsTheViewerWithTheMainWindowHidden) {
  ask({"double-click", kMain, std::to_string(mainControl(kPictureList)), "2"});
  ASSERT_TRUE(waitFor([&] { return state(kViewer) == "shown"; }, 5000)) << "no viewer";
  EXPECT_EQ(state(kMain), "hidden");
  ask({"close-box", kViewer, "0"});
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
  EXPECT_EQ(state(kViewer), "hidden");
  EXPECT_EQ(ask({"tray"}), "0");  // the rotation did not start
}

TEST_F(BackendTest, StartHidesToTheTrayAndItsClickBringsTheWindowBack) {
  click(kMain, mainControl(kStartButton));
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden"; }, 5000));
  EXPECT_EQ(ask({"tray"}), "1");
  ask({"tray-click", "left"});
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
  EXPECT_TRUE(waitFor([&] { return ask({"tray"}) == "0"; }, 5000));
}

// The taskbar (explorer) restarting loses the icon; the program adds it again when the new
// taskbar announces itself, and the click still reaches it.
TEST_F(BackendTest, TheTrayIconComesBackWhenTheTaskbarRestarts) {
  click(kMain, mainControl(kStartButton));
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden"; }, 5000));
  ASSERT_TRUE(waitFor([&] { return ask({"tray"}) == "1"; }, 5000));
  ask({"taskbar-restart"});
  ASSERT_TRUE(waitFor([&] { return ask({"tray"}) == "1"; }, 5000)) << "the icon did not return";
  ask({"tray-click", "left"});
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
}

}  // namespace
}  // namespace murivane::win32::testing
