#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace murivane {

// The application object: its title and the error report through which every failure that no
// handler catches reaches the user, after which the program goes on.
class Application {
 public:
  explicit Application(Platform& platform) : platform_(platform) {}

  void setTitle(std::string title);
  const std::string& title() const { return title_; }

  // A message box with the error icon and one OK button, captioned with the title.
  void reportError(const std::exception& failure);

  // Wraps an event handler so that a failure escaping it goes to the error report. Every
  // handler the logic gives a backend goes through here; Args are the event's arguments.
  template <class... Args, class Handler>
  std::function<void(Args...)> guard(Handler handler) {
    return [this, handler = std::move(handler)](Args... args) {
      try {
        handler(args...);
      } catch (const std::exception& failure) {
        reportError(failure);
      }
    };
  }

  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  std::string title_;
};

}  // namespace murivane
