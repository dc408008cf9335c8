#pragma once

#include <memory>

#include "app/application.h"
#include "catalogue/catalogue.h"

namespace murivane {

// The viewer window `Form3`: shows the catalogue entry selected in the main window.
class TForm3 {
 public:
  TForm3(Application& application, const Catalogue& catalogue);
  ~TForm3();
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  Window& window() { return *window_; }

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace murivane
