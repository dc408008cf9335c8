/*
 * Declares the sole owner of one platform window; the reference from window() is valid only while
 * that owner lives.
 */
#pragma once

#include <memory>

#include "app/application.h"

namespace murivane {

// The About window `Form2`.
class TForm2 {
 public:
  explicit TForm2(Application& application);
  ~TForm2();
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  Window& window() { return *window_; }

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace murivane
