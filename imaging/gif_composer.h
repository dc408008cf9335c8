#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/bitmap.h"
#include "imaging/exif_orientation.h"
#include "imaging/gif_image.h"
#include "imaging/webp_decoder.h"

namespace murivane {

// Composes a GIF image's frames, or a WebP animation's, into the picture a window shows of it:
// each frame over the ones before it, with their disposal, and the background that shows where
// nothing is painted. It keeps no timer and no control; the animator steps it and shows what
// it composed.
class GifComposer {
 public:
  // The system's window colour, behind images whose frames have no see-through colour (a
  // backend's window colour may differ; the composed picture needs one concrete value).
  static constexpr Rgb kWindowColour{255, 255, 255};

  explicit GifComposer(TGIFImage& image) : image_(image) {}
  GifComposer(const GifComposer&) = delete;
  GifComposer& operator=(const GifComposer&) = delete;

  // Starts over on the image as loaded (it must have frames): the area composed becomes the top
  // left of the logical screen as large as the first frame, and nothing is shown yet.
  void restart();
  // Starts over on a WebP animation (with frames) in place of the image: the area composed is
  // its canvas.
  void restart(std::shared_ptr<const WebPAnimation> animation);
  // Lets go of the composed picture and of the animation; nothing is shown.
  void clear();

  // The WebP animation composed, none for the image.
  const WebPAnimation* animation() const { return webp_.get(); }
  int frameCount() const;
  // How the composed picture is to be turned to be shown (1: as it is).
  Orientation orientation() const { return webp_ ? webp_->orientation() : 1; }

  // Composes `frame` and makes it the one shown: stepping from the shown frame when it is the
  // next one, else afresh from frame 0. A frame that cannot be decoded throws its Error.
  void show(int frame);
  // The frame shown, -1 for none.
  int shown() const { return shown_; }
  // The frame after the shown one, back to 0 after the last.
  int next() const { return (shown_ + 1) % frameCount(); }
  // How long the shown frame stays, at least 1 ms.
  std::uint32_t shownDelayMs() const;

  // The picture composed for the shown frame (empty when cleared) and the colour of its pixels
  // that let the window show through, when it has such.
  const Bitmap& composed() const { return screen_.colours; }
  std::optional<Rgb> seeThroughKey() const { return key_; }

 private:
  // What lies on the composed area: the colours painted so far and, per pixel, whether a
  // frame painted it; the other pixels take the background's colour when it is shown.
  struct Screen {
    Bitmap colours;
    std::vector<bool> painted;  // a bit a pixel: at the pixel bound, 16 MiB rather than 128
  };

  void startScreen(std::int32_t width, std::int32_t height);
  void drawFrame(int frame);
  void drawWebPFrame(int frame);
  void dispose(int frame);
  void present();
  static Rgb unpaintedColour(const Screen& screen, Rgb preferred);

  TGIFImage& image_;
  int shown_ = -1;
  Screen screen_;
  std::optional<Screen> beforeShown_;  // the screen before the shown frame, for disposal 3
  std::optional<Rgb> key_;
  bool anyTransparent_ = false;                // the image's GetTransparent, taken once per restart
  std::shared_ptr<const WebPAnimation> webp_;  // composed in place of the image when set
};

}  // namespace murivane
