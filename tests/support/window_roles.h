#pragma once

#include "platform/fake/fake_window.h"

namespace murivane::testing {

// A window's control on the fake platform by what it is for: `kStartButton(main).click()`. The
// design names are written here once, so that a test says what it presses and a renamed control
// is one line to change.
template <typename Control>
struct Role {
  const char* name;
  Control& operator()(FakeWindow& window) const { return window.control<Control>(name); }
};

// The main window (Form1).
inline constexpr Role<FakeButton> kStartButton{"SpeedButton1"};
inline constexpr Role<FakeButton> kExitButton{"SpeedButton2"};
inline constexpr Role<FakeButton> kAboutButton{"SpeedButton3"};
inline constexpr Role<FakeCheckList> kPictureList{"listbox1"};
inline constexpr Role<FakeCheckBox> kRandomOrderBox{"CheckBox1"};
inline constexpr Role<FakeCheckBox> kAutoStartBox{"CheckBox2"};
inline constexpr Role<FakeUpDownArrows> kIntervalArrows{"UpDown1"};
inline constexpr Role<FakeLabel> kIntervalLabel{"Label1"};

// The viewer (Form3): the still picture and the animated one.
inline constexpr Role<FakePicture> kStillPicture{"Image1"};
inline constexpr Role<FakePicture> kAnimatedPicture{"Gif"};

}  // namespace murivane::testing
