#include "platform/qt/wallpaper/x_root_setter.h"

#include <QBuffer>
#include <QImageReader>
#include <bit>
#include <fstream>
#include <memory>
#include <vector>

// Xlib's macros (Bool, Status, None) clash with Qt's headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace murivane::qt {
namespace {

// Pictures larger than this are not loaded; the limit keeps a hostile header from asking for
// more than the largest bitmap the program makes (Bitmap::kMaxPixels at 4 bytes a pixel).
constexpr int kMaxPictureMegabytes = 1024;

// The file is read by its bytes: a name that is no valid UTF-8 (a Latin-1 name, say) would not
// survive the way through a QString.
QImage loadPicture(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0 || size > std::streamoff{kMaxPictureMegabytes} << 20) failUnshowable(file);
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  in.seekg(0);
  if (!in.read(bytes.data(), size)) failUnshowable(file);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "BMP");
  reader.setAllocationLimit(kMaxPictureMegabytes);
  QImage picture = reader.read();
  if (picture.isNull()) failUnshowable(file);
  return picture;
}

// X errors (a stale pixmap id, say) must not end the program; the calls that matter are
// checked through their results and XSync.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Xlib's error handler is process-wide; it is ours only while this setter talks to the server.
class ErrorHandlerScope {
 public:
  ErrorHandlerScope() : previous_(XSetErrorHandler(ignoreXError)) {}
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

// Scales an 8-bit channel into the bits of a visual's mask.
unsigned long channel(int value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long maximum = mask >> shift;
  return ((static_cast<unsigned long>(value) * maximum + 127) / 255) << shift;
}

Pixmap makePixmap(Display* display, int screen, Window root, const QImage& image) {
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    failWallpaper("the X display has no true-colour visual");
  const int width = image.width(), height = image.height();
  XImage* ximage = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (!ximage) failWallpaper("cannot create an X image");
  std::vector<char> pixels(static_cast<std::size_t>(ximage->bytes_per_line) * height);
  ximage->data = pixels.data();
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      XPutPixel(ximage, x, y,
                channel(qRed(line[x]), visual->red_mask) |
                    channel(qGreen(line[x]), visual->green_mask) |
                    channel(qBlue(line[x]), visual->blue_mask));
  }
  const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, ximage, 0, 0, 0, 0, width, height);
  XFreeGC(display, gc);
  ximage->data = nullptr;  // owned by `pixels`
  XDestroyImage(ximage);
  return pixmap;
}

}  // namespace

QImage coverScreen(const QImage& picture, QSize screen) {
  const QImage scaled =
      picture.scaled(screen, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  const int left = (scaled.width() - screen.width()) / 2;
  const int top = (scaled.height() - screen.height()) / 2;
  return scaled.copy(left, top, screen.width(), screen.height())
      .convertToFormat(QImage::Format_RGB32);
}

void XRootSetter::set(const std::string& file) {
  const QImage picture = loadPicture(file);
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) failWallpaper("cannot open the X display");
  const ErrorHandlerScope errors;
  Display* d = display.get();
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  const QImage image =
      coverScreen(picture, QSize(DisplayWidth(d, screen), DisplayHeight(d, screen)));
  const Pixmap pixmap = makePixmap(d, screen, root, image);

  const Atom rootId = XInternAtom(d, "_XROOTPMAP_ID", False);
  const Atom setrootId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
  // A pixmap published under both names was left behind by a setter like this one, whose
  // connection kept it alive; killing that client frees it.
  const Pixmap previous = pixmapProperty(d, root, rootId);
  if (previous != None && previous == pixmapProperty(d, root, setrootId)) XKillClient(d, previous);

  // The background first, so that whoever watches the properties finds the picture in place.
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XChangeProperty(d, root, rootId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XChangeProperty(d, root, setrootId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  // The pixmap has to outlive this connection, which closes right away.
  XSetCloseDownMode(d, RetainPermanent);
  XSync(d, False);
}

}  // namespace murivane::qt
