#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "imaging/gif_image.h"
#include "imaging/jpeg_decoder.h"
#include "ui/application.h"
#include "ui/catalogue.h"
#include "ui/gif_animator.h"

namespace murivane {

// The viewer window `Form3`: shows the catalogue entry selected in the main window at its
// natural size, a GIF animated, in a black tool window centred on the screen.
//
// Which handler serves what (the controls' names are those of viewer_window_design.cpp):
//   FormActivate   each showing: loads the selected entry into Image1 or Gif and sizes the
//                  window to it
//   FormDblClick   a double click on the window or the picture: closes it
//   formClosed     the window closed: the animator and both controls let go of their pictures
//   Image1         the picture control of still pictures
//   Gif            the GIF animator control, for GIF and animated WebP pictures
//   ViewFileName   the name of the entry shown
class TForm3 {
 public:
  TForm3(Application& application, const Catalogue& catalogue);
  ~TForm3();
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  Window& window() { return *window_; }

  // Event handlers.
  void FormActivate();
  void FormDblClick();
  // After each showing: the animator lets go of what it composed, so that a closed viewer
  // holds no more than the pictures it shows.
  void formClosed();

  // The message of a picture the viewer cannot show.
  static constexpr std::string_view kNotRecognised = "Image format not recognised.";

 private:
  // Loads and shows the picture; false when it cannot be shown.
  bool showPicture();
  // Puts a picture into Image1, which takes it over and takes its size when it has one.
  void setImage1(Bitmap bitmap, std::optional<Rgb> key);

  Application& application_;
  const Catalogue& catalogue_;
  std::unique_ptr<Window> window_;
  Picture& Image1;
  std::unique_ptr<GifAnimator> Gif;
  // Fixed at start-up, as for the wallpaper's conversion.
  JpegSettings jpeg_;
  std::string ViewFileName;
};

}  // namespace murivane
