#pragma once

#include <string>

namespace murivane {

enum class MessageIcon { None, Error, Question };
enum class MessageButtons { Ok, OkCancel };
enum class MessageResult { Ok, Cancel };

// A modal message box. With OkCancel, OK is the default button and Esc or closing the box
// answers Cancel.
struct MessageBoxRequest {
  std::string caption;
  std::string text;  // may hold "\r" to break a line
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  bool operator==(const MessageBoxRequest&) const = default;
};

}  // namespace murivane
