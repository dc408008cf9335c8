#include "platform/qt/wallpaper/x_root_setter.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <vector>

#include "core/error.h"
#include "imaging/bmp_reader.h"
#include "platform/qt/wallpaper/cover_screen.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"
#include "platform/qt/wallpaper/x_monitors.h"

// Xlib's macros (Bool, Status, None) clash with other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace murivane::qt {
namespace {

// X errors (a stale pixmap id, say) must not end the program; the calls that matter are
// checked through their results, XSync and the error last seen. Atomic: the next wallpaper is
// drawn on a worker thread while the toolkit may meet X errors of its own.
std::atomic<int> lastXError = 0;
int noteXError(Display*, XErrorEvent* error) {
  lastXError = error->error_code;
  return 0;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Xlib's error handler is process-wide; it is ours only while this setter talks to the server.
class ErrorHandlerScope {
 public:
  ErrorHandlerScope() : previous_(XSetErrorHandler(noteXError)) { lastXError = 0; }
  ~ErrorHandlerScope() { XSetErrorHandler(previous_); }
  ErrorHandlerScope(const ErrorHandlerScope&) = delete;
  ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

 private:
  XErrorHandler previous_;
};

Pixmap pixmapProperty(Display* display, Window root, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1)
    pixmap = *reinterpret_cast<Pixmap*>(data);
  if (data) XFree(data);
  return pixmap;
}

// The pixman format of the server's pixels at the default depth, in this host's byte order.
pixman_format_code_t serverFormat(Display* display, int screen) {
  const Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    failWallpaper("the X display has no true-colour visual");
  const int depth = DefaultDepth(display, screen);
  int bitsPerPixel = 0, count = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    XFree(formats);
  }
  const unsigned long r = visual->red_mask, g = visual->green_mask, b = visual->blue_mask;
  const int rb = std::popcount(r), gb = std::popcount(g), bb = std::popcount(b);
  auto at = [](unsigned long mask, int bits, int shift) {
    return mask == ((1ul << bits) - 1) << shift;
  };
  int type = PIXMAN_TYPE_OTHER;
  if (at(b, bb, 0) && at(g, gb, bb) && at(r, rb, bb + gb)) type = PIXMAN_TYPE_ARGB;
  if (at(r, rb, 0) && at(g, gb, rb) && at(b, bb, rb + gb)) type = PIXMAN_TYPE_ABGR;
  const auto code =
      static_cast<pixman_format_code_t>(PIXMAN_FORMAT(bitsPerPixel, type, 0, rb, gb, bb));
  if (type == PIXMAN_TYPE_OTHER || rb + gb + bb > bitsPerPixel ||
      !pixman_format_supported_destination(code))
    failWallpaper("the X display's pixel format is not supported");
  return code;
}

// A band of screen rows in the server's format, with pixman drawing into its pixels, that
// carries the picture to a pixmap one band at a time: in memory shared with the server where it
// offers that, else sent over the connection. A small band used again is cheaper than memory
// for the whole screen, whose fresh pages cost more to take than the copy into them.
class BandImage {
 public:
  BandImage(Display* display, int screen, pixman_format_code_t format)
      : display_(display), width_(DisplayWidth(display, screen)) {
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int rowBytes = width_ * PIXMAN_FORMAT_BPP(format) / 8;
    rows_ = std::clamp(kBandBytes / std::max(rowBytes, 1), 1, DisplayHeight(display, screen));
    if (XShmQueryExtension(display)) attachShared(visual, depth);
    if (!image_) {
      image_ = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, width_, rows_, 32, 0);
      if (!image_) failWallpaper("cannot create an X image");
      // Pixman writes in this host's byte order; Xlib turns it to the server's as it sends.
      image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
      own_.resize(static_cast<std::size_t>(image_->bytes_per_line) * rows_);
      image_->data = own_.data();
    }
    pixels_ = pixman_image_create_bits(format, width_, rows_,
                                       reinterpret_cast<std::uint32_t*>(image_->data),
                                       image_->bytes_per_line);
    if (!pixels_) failWallpaper("cannot create an X image");
  }
  ~BandImage() {
    if (pixels_) pixman_image_unref(pixels_);
    if (shared_.shmaddr) {
      XShmDetach(display_, &shared_);
      XSync(display_, False);
      shmdt(shared_.shmaddr);
    }
    image_->data = nullptr;  // owned by `own_` or the shared segment
    XDestroyImage(image_);
  }
  BandImage(const BandImage&) = delete;
  BandImage& operator=(const BandImage&) = delete;

  int rows() const { return rows_; }
  pixman_image_t* pixels() { return pixels_; }

  // Sends the band's first `rows` rows to the pixmap's rows from `top` on; the band may be
  // drawn again when this returns.
  void put(Pixmap pixmap, GC gc, int top, int rows) {
    if (!shared_.shmaddr) {
      XPutImage(display_, pixmap, gc, image_, 0, 0, 0, top, width_, rows);
      return;
    }
    XShmPutImage(display_, pixmap, gc, image_, 0, 0, 0, top, width_, rows, False);
    XSync(display_, False);  // the server has read the segment
  }

 private:
  static constexpr int kBandBytes = 512 << 10;

  // A server on another host, or one that refuses the segment, gets the pixels sent instead.
  void attachShared(Visual* visual, int depth) {
    XImage* image =
        XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &shared_, width_, rows_);
    if (!image) return;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * rows_;
    shared_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address = shared_.shmid < 0 ? nullptr : shmat(shared_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) address = nullptr;
    if (address) {
      shared_.shmaddr = image->data = static_cast<char*>(address);
      shared_.readOnly = True;
      lastXError = 0;
      if (!XShmAttach(display_, &shared_) || (XSync(display_, False), lastXError != 0)) {
        shmdt(address);
        shared_.shmaddr = nullptr;
      }
    }
    // Marked for removal now, the segment goes away with the last detach, even on a crash.
    if (shared_.shmid >= 0) shmctl(shared_.shmid, IPC_RMID, nullptr);
    if (!shared_.shmaddr) {
      image->data = nullptr;
      XDestroyImage(image);
      return;
    }
    image_ = image;
  }

  Display* display_;
  int width_, rows_ = 1;
  XImage* image_ = nullptr;
  XShmSegmentInfo shared_{};
  std::vector<char> own_;
  pixman_image_t* pixels_ = nullptr;
};

// The picture placed on every monitor, in a new pixmap of the screen's size.
Pixmap coverPixmap(Display* d, int screen, BitmapRows& picture, WallpaperFit fit) {
  const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
  const int depth = DefaultDepth(d, screen);
  BandImage band(d, screen, serverFormat(d, screen));
  const ScreenCover cover(picture, width, height, xMonitors(d, screen), fit);
  const Pixmap pixmap = XCreatePixmap(d, RootWindow(d, screen), width, height, depth);
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  for (int top = 0; top < height; top += band.rows()) {
    const int rows = std::min(band.rows(), height - top);
    cover.draw(band.pixels(), top, rows);
    band.put(pixmap, gc, top, rows);
  }
  XFreeGC(d, gc);
  return pixmap;
}

// The new wallpaper's pixmap in the server, and the connection that keeps it alive until it
// is shown; closing the connection unshown frees the pixmap.
struct RootPixmap : PreparedWallpaper {
  std::unique_ptr<Display, DisplayCloser> display;
  Pixmap pixmap = None;
};

std::unique_ptr<RootPixmap> prepareRows(BitmapRows& picture, WallpaperFit fit) {
  auto prepared = std::make_unique<RootPixmap>();
  prepared->display.reset(XOpenDisplay(nullptr));
  if (!prepared->display) failWallpaper("cannot open the X display");
  const ErrorHandlerScope errors;
  Display* d = prepared->display.get();
  prepared->pixmap = coverPixmap(d, DefaultScreen(d), picture, fit);
  return prepared;
}

// The cover reads a picture's rows where they lie but turns 1- and 4-bit rows in place to
// pixman's order, so those pictures (GIF frames, small) are turned in a copy; pixman takes the
// others' pixels as writable and only reads them.
BitmapRows rowsToCover(const Bitmap& picture, Bitmap& copy) {
  const Bitmap* source = &picture;
  if (picture.bitsPerPixel() < 8) source = &(copy = picture);
  std::vector<Rgb> palette = source->palette();
  if (source->bitsPerPixel() <= 8) palette.resize(std::size_t{1} << source->bitsPerPixel());
  const std::span<const std::uint8_t> bits = source->bits();
  return {source->width(), source->height(), source->bitsPerPixel(), std::move(palette),
          std::span(const_cast<std::uint8_t*>(bits.data()), bits.size())};
}

}  // namespace

void XRootSetter::set(const std::string& file, WallpaperFit fit) {
  std::vector<std::uint8_t> bytes;
  Bitmap decoded;
  BitmapRows picture;
  try {
    bytes = readBmpFile(files_, file);
    picture = readBmpRows(bytes, decoded);
  } catch (const Error& e) {
    // A BMP entry the desktop cannot show leaves the wallpaper as it was.
    failUnshowable(file, e.what());
  }
  show(prepareRows(picture, fit));
}

std::unique_ptr<PreparedWallpaper> XRootSetter::prepare(const Bitmap& picture, WallpaperFit fit) {
  Bitmap copy;
  BitmapRows rows = rowsToCover(picture, copy);
  return prepareRows(rows, fit);
}

void XRootSetter::show(std::unique_ptr<PreparedWallpaper> wallpaper) {
  auto& prepared = dynamic_cast<RootPixmap&>(*wallpaper);
  Display* d = prepared.display.get();
  const ErrorHandlerScope errors;
  const Window root = RootWindow(d, DefaultScreen(d));
  const Atom rootId = XInternAtom(d, "_XROOTPMAP_ID", False);
  const Atom setrootId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
  // A pixmap published under both names was left behind by a setter like this one, whose
  // connection kept it alive; killing that client frees it.
  Pixmap previous = pixmapProperty(d, root, rootId);
  if (previous != pixmapProperty(d, root, setrootId)) previous = None;
  const Pixmap pixmap = prepared.pixmap;

  // The background first, so that whoever watches the properties finds the picture in place.
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XChangeProperty(d, root, rootId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XChangeProperty(d, root, setrootId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  // The pixmap has to outlive this connection, which closes right away.
  XSetCloseDownMode(d, RetainPermanent);
  // Freeing the old picture costs the server time that the new wallpaper need not wait for.
  if (previous != None) XKillClient(d, previous);
  XSync(d, False);
}

}  // namespace murivane::qt
