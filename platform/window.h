#pragma once

#include <functional>
#include <string_view>

#include "core/types.h"
#include "platform/controls.h"

namespace murivane {

// A top-level window built from a WindowDesign. Controls are found by their design name;
// asking for a name the design lacks, or for the wrong kind, is a programming error.
class Window {
 public:
  virtual ~Window() = default;

  virtual Label& label(std::string_view name) = 0;
  virtual Button& button(std::string_view name) = 0;
  virtual CheckBox& checkBox(std::string_view name) = 0;
  virtual UpDownArrows& upDown(std::string_view name) = 0;
  virtual CheckListView& checkList(std::string_view name) = 0;
  virtual Picture& picture(std::string_view name) = 0;

  // Show makes it visible and brings it to the front; Hide removes it from the screen (and,
  // when no window of the program is left visible, the program's taskbar entry).
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  // On the main window: runs onClose, then the message loop ends. On a modal window: ends the
  // modal showing. The close box does the same.
  virtual void close() = 0;
  // Shows the window modally and returns when it closes; the other windows take no input
  // meanwhile.
  virtual void showModal() = 0;

  virtual void setCaption(std::string_view text) = 0;
  // Outer size and place, caption bar and frame included.
  virtual void setOuterBounds(Rect bounds) = 0;
  virtual Rect outerBounds() const = 0;

  // A modal window's runs once as each modal showing begins; the main window's runs once per
  // run, when the message loop first shows it (modal windows and message boxes hand the
  // activation back when they close, and hiding and showing keeps it).
  std::function<void()> onActivate;
  std::function<void()> onClose;
  std::function<void()> onDoubleClick;
};

}  // namespace murivane
