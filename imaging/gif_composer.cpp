#include "imaging/gif_composer.h"

#include <algorithm>
#include <bitset>
#include <memory>

namespace murivane {
namespace {

Rgb rgbOf(Color c) {
  return {redOf(c), greenOf(c), blueOf(c)};
}

void setColour(Bitmap& bitmap24, std::int32_t x, std::int32_t y, Rgb c) {
  auto row = bitmap24.row(y);
  row[3 * x] = c.blue;
  row[3 * x + 1] = c.green;
  row[3 * x + 2] = c.red;
}

}  // namespace

// A colour that no painted pixel has, `preferred` when it is free: the key that makes the
// background see-through must not take painted pixels with it.
Rgb GifComposer::unpaintedColour(const Screen& screen, Rgb preferred) {
  const Bitmap& colours = screen.colours;
  auto forEachPainted = [&](auto visit) {
    for (std::int32_t y = 0; y < colours.height(); ++y)
      for (std::int32_t x = 0; x < colours.width(); ++x)
        if (screen.painted[static_cast<std::size_t>(y) * colours.width() + x])
          visit(colours.pixel(x, y));
  };
  bool clash = false;
  forEachPainted([&](Rgb c) { clash = clash || c == preferred; });
  if (!clash) return preferred;
  constexpr std::uint32_t kColours = 1u << 24;
  auto used = std::make_unique<std::bitset<kColours>>();
  forEachPainted([&](Rgb c) { used->set(makeColor(c.red, c.green, c.blue)); });
  Color free = makeColor(preferred.red, preferred.green, preferred.blue);
  for (std::uint32_t tried = 0; tried < kColours && used->test(free); ++tried)
    free = (free + 1) % kColours;
  return rgbOf(free);
}

void GifComposer::clear() {
  shown_ = -1;
  screen_ = Screen{};
  beforeShown_.reset();
  key_.reset();
  webp_.reset();
}

void GifComposer::startScreen(std::int32_t width, std::int32_t height) {
  screen_ = Screen{Bitmap(width, height, 24), {}};
  screen_.painted.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
}

void GifComposer::restart() {
  clear();
  anyTransparent_ = image_.GetTransparent();
  TGIFFrame& first = image_.Frame(0);
  auto side = [](std::int32_t logical, std::int32_t frame) {
    return logical > 0 ? std::min(logical, frame) : frame;
  };
  startScreen(side(image_.LogicalWidth(), first.FrameWidth()),
              side(image_.LogicalHeight(), first.FrameHeight()));
}

void GifComposer::restart(std::shared_ptr<const WebPAnimation> animation) {
  clear();
  webp_ = std::move(animation);
  startScreen(webp_->width(), webp_->height());
}

int GifComposer::frameCount() const {
  return webp_ ? webp_->frameCount() : image_.FrameCount();
}

std::uint32_t GifComposer::shownDelayMs() const {
  return std::max<std::uint32_t>(
      webp_ ? webp_->frame(shown_).delayMs : image_.Frame(shown_).DelayMs(), 1);
}

// How frames are composed, where the file leaves a choice:
// - The area composed is the top left of the logical screen, as large as the first frame (a
//   file that gives 0 for a side of its screen takes the first frame's there). Frames are
//   drawn at (ImageLeft, ImageTop) at their own size and clipped to that area.
// - A frame's pixels whose colour is its TransColor leave what lies beneath (the colour rule
//   of DrawFrame); every other pixel is painted.
// - Before the next frame is drawn, the frame shown is disposed of: 2 turns its rectangle
//   back into background; 3 restores the screen as it was before the frame was drawn; 0, 1
//   and the undefined 4 to 7 keep it. After the last frame the next pass starts from an empty
//   screen, and a frame shown other than by stepping is composed afresh from frame 0.
// - Background, the unpainted pixels of the shown frame's picture: see-through when that
//   frame has a TransColor, so the window shows through (the picture is keyed with a colour
//   that no painted pixel has, preferably the TransColor itself); else BackColor when the
//   image has one and some frame has a TransColor; else kWindowColour.
void GifComposer::show(int frame) {
  if (shown_ >= 0 && frame == shown_ + 1) {
    dispose(shown_);
  } else {
    std::fill(screen_.painted.begin(), screen_.painted.end(), false);
    beforeShown_.reset();
    for (int earlier = 0; earlier < frame; ++earlier) {
      drawFrame(earlier);
      dispose(earlier);
    }
  }
  drawFrame(frame);
  shown_ = frame;
  present();
}

void GifComposer::drawFrame(int index) {
  if (webp_) return drawWebPFrame(index);
  TGIFFrame& frame = image_.Frame(index);
  const std::shared_ptr<const Bitmap> pixels = frame.DecodedBitmap();
  if (frame.Disposal() == 3)
    beforeShown_ = screen_;
  else
    beforeShown_.reset();
  const std::int64_t width = screen_.colours.width(), height = screen_.colours.height();
  const std::int64_t left = frame.ImageLeft(), top = frame.ImageTop();
  const std::int64_t right = std::min<std::int64_t>(pixels->width(), width - left);
  const std::int64_t bottom = std::min<std::int64_t>(pixels->height(), height - top);
  const Color see = frame.TransColor();
  for (std::int64_t y = std::max<std::int64_t>(0, -top); y < bottom; ++y)
    for (std::int64_t x = std::max<std::int64_t>(0, -left); x < right; ++x) {
      const Rgb c = pixels->pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      if (see != kNoColor && makeColor(c.red, c.green, c.blue) == see) continue;
      setColour(screen_.colours, static_cast<std::int32_t>(left + x),
                static_cast<std::int32_t>(top + y), c);
      screen_.painted[static_cast<std::size_t>((top + y) * width + left + x)] = true;
    }
}

// A WebP frame's pixels, where the file leaves a choice: the canvas starts transparent (the
// file's background colour is only a hint), and what is transparent shows the window, as an
// unpainted pixel of a GIF does. A pixel partly transparent is kept as its colour over black,
// the viewer's own background, and a frame blended over it is blended over that colour: over
// black this gives exactly the colours of blending over the transparent canvas.
void GifComposer::drawWebPFrame(int index) {
  const WebPAnimation::Frame& frame = webp_->frame(index);
  const std::vector<std::uint8_t> pixels = webp_->decodeFrame(index);
  beforeShown_.reset();
  const std::int32_t width = screen_.colours.width();
  const std::int32_t right = std::min(frame.width, width - frame.left);
  const std::int32_t bottom = std::min(frame.height, screen_.colours.height() - frame.top);
  auto mix = [](unsigned over, unsigned alpha, unsigned under) {
    return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
  };
  for (std::int32_t y = 0; y < bottom; ++y)
    for (std::int32_t x = 0; x < right; ++x) {
      const std::uint8_t* in = &pixels[(std::size_t(y) * std::size_t(frame.width) + x) * 4];
      const std::int32_t cx = frame.left + x, cy = frame.top + y;
      const std::size_t at = std::size_t(cy) * std::size_t(width) + std::size_t(cx);
      const unsigned alpha = in[3];
      if (alpha == 0) {
        if (!frame.blend) screen_.painted[at] = false;
        continue;
      }
      const Rgb under = frame.blend && screen_.painted[at] ? screen_.colours.pixel(cx, cy) : Rgb{};
      setColour(screen_.colours, cx, cy,
                {mix(in[2], alpha, under.red), mix(in[1], alpha, under.green),
                 mix(in[0], alpha, under.blue)});
      screen_.painted[at] = true;
    }
}

void GifComposer::dispose(int index) {
  if (webp_) {
    const WebPAnimation::Frame& frame = webp_->frame(index);
    if (!frame.disposeToBackground) return;
    const std::int32_t width = screen_.colours.width(), height = screen_.colours.height();
    for (std::int32_t y = frame.top; y < std::min(height, frame.top + frame.height); ++y)
      for (std::int32_t x = frame.left; x < std::min(width, frame.left + frame.width); ++x)
        screen_.painted[std::size_t(y) * std::size_t(width) + std::size_t(x)] = false;
    return;
  }
  TGIFFrame& frame = image_.Frame(index);
  if (frame.Disposal() == 3 && beforeShown_) {
    screen_ = std::move(*beforeShown_);
    beforeShown_.reset();
  } else if (frame.Disposal() == 2) {
    const std::int64_t width = screen_.colours.width(), height = screen_.colours.height();
    const std::int64_t left = frame.ImageLeft(), top = frame.ImageTop();
    for (std::int64_t y = top; y < std::min<std::int64_t>(height, top + frame.FrameHeight()); ++y)
      for (std::int64_t x = left; x < std::min<std::int64_t>(width, left + frame.FrameWidth()); ++x)
        screen_.painted[static_cast<std::size_t>(y * width + x)] = false;
  }
}

void GifComposer::present() {
  Bitmap& colours = screen_.colours;
  const Color see = webp_ ? kNoColor : image_.Frame(shown_).TransColor();
  key_.reset();
  Rgb background = kWindowColour;
  if (webp_) {
    key_ = background = unpaintedColour(screen_, Rgb{});
  } else if (see != kNoColor) {
    key_ = background = unpaintedColour(screen_, rgbOf(see));
  } else if (image_.BackColor() != kNoColor && anyTransparent_) {
    background = rgbOf(image_.BackColor());
  }
  // Unpainted pixels take the background in place: their colour matters to nothing else.
  for (std::int32_t y = 0; y < colours.height(); ++y)
    for (std::int32_t x = 0; x < colours.width(); ++x)
      if (!screen_.painted[static_cast<std::size_t>(y) * colours.width() + x])
        setColour(screen_.colours, x, y, background);
}

}  // namespace murivane
