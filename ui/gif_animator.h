#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "core/bitmap.h"
#include "imaging/gif_composer.h"
#include "imaging/gif_image.h"
#include "imaging/webp_decoder.h"
#include "platform/controls.h"
#include "ui/timer.h"

namespace murivane {

// The GIF animator control's behaviour on a picture control: it owns a GIF image, shows the
// frame at the image's ActiveFrame when the image is loaded, composed over the frames before
// it, and steps through the frames on its own timer for as long as it lives (looping
// whatever count the file gives). The backend only paints the composed bitmap.
class GifAnimator {
 public:
  static constexpr Rgb kWindowColour = GifComposer::kWindowColour;

  // `onScreen`, when given, tells whether the window holding the picture is shown; the
  // animator holds its frame while it is not, so a closed viewer costs nothing.
  GifAnimator(Picture& picture, std::unique_ptr<Timer> timer,
              std::function<bool()> onScreen = nullptr);
  GifAnimator(const GifAnimator&) = delete;
  GifAnimator& operator=(const GifAnimator&) = delete;

  // Loading into it makes the animator show the image's ActiveFrame and take the size of the
  // area it composes (an empty image leaves the size as it was and shows nothing): the top
  // left of the logical screen as large as the first frame, which is what the viewer's window
  // shows of it. A screen far larger than its frames thus costs nothing, and the work of a
  // step is bounded by that area.
  TGIFImage& image() { return image_; }

  // Plays a WebP animation in place of the image, through the same composing and stepping:
  // the area composed is the canvas, each frame placed, blended or not and disposed of as the
  // file says; the whole plays loopCount() times (0: for ever) and then holds its last frame.
  // Shown turned as the file's orientation says. Loading the image ends it.
  void play(std::shared_ptr<const WebPAnimation> animation);

  // Lets go of the composed picture and stops stepping until the next load; the picture
  // control keeps the frame it shows. For a window that has closed.
  void release();

  // Showing or hiding keeps the frame: a hidden animator does not step, and shown again it
  // goes on from the frame it holds.
  void setVisible(bool visible) { picture_.setVisible(visible); }
  bool visible() const { return picture_.visible(); }

  // The frame shown, -1 for none; and the picture shown for it (empty once released).
  int shownFrame() const { return composer_.shown(); }
  const Bitmap& composed() const { return composer_.composed(); }

  // A frame that cannot be decoded while stepping stops the animation, and its failure goes
  // here (else it propagates out of the timer's tick).
  std::function<void(const std::exception&)> onStepFailure;

 private:
  void imageChanged();
  void start();
  void tick();
  void show(int frame);

  Picture& picture_;
  std::unique_ptr<Timer> timer_;
  std::function<bool()> onScreen_;
  TGIFImage image_;
  GifComposer composer_{image_};
  int loopsLeft_ = 0;  // of the WebP's loops, 0 for ever
};

}  // namespace murivane
