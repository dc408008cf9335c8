#include "viewer/viewer_window.h"

#include <string>
#include <utility>

#include "imaging/bmp_reader.h"
#include "imaging/conversion.h"
#include "imaging/orientation.h"
#include "imaging/webp_decoder.h"
#include "viewer/viewer_window_design.h"

namespace murivane {
namespace {

// Frame and caption bar of the tool window around the picture.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

// The file name part of an entry: everything after its last "\" or ":".
std::string_view fileNamePart(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

TForm3::TForm3(Application& application, const Catalogue& catalogue)
    : application_(application),
      catalogue_(catalogue),
      window_(application.platform().createWindow(viewerWindowDesign())),
      Image1(window_->picture("Image1")),
      Gif(std::make_unique<GifAnimator>(window_->picture("Gif"),
                                        createTimer(application.platform()),
                                        [this] { return window_->visible(); })) {
  jpeg_ = jpegSettingsForDisplay(application.platform().displayBitsPerPixel());
  window_->onActivate = application.guard([this] { FormActivate(); });
  const auto close = application.guard([this] { FormDblClick(); });
  window_->onDoubleClick = close;
  Image1.onDoubleClick = close;
  window_->picture("Gif").onDoubleClick = close;
  Gif->onStepFailure = [this](const std::exception& failure) { application_.reportError(failure); };
}

TForm3::~TForm3() = default;

void TForm3::FormActivate() {
  // The user never sees the window while it is filled, resized or moved.
  window_->hide();
  window_->setCaption("");
  try {
    // No selection fails here with the list's index error, for the error report.
    ViewFileName = catalogue_.text(catalogue_.selectedIndex());
    if (!showPicture()) {
      application_.platform().showMessageBox(
          {application_.title(), std::string(kNotRecognised), MessageIcon::None});
      window_->close();
      return;
    }
  } catch (...) {
    window_->close();
    throw;
  }

  const Rect image = Image1.bounds();
  const Size screen = application_.platform().screenSize();
  const int width = image.width + kFrameWidth, height = image.height + kFrameHeight;
  // Integer division truncates toward zero: a window larger than the screen extends equally
  // past both edges.
  window_->setOuterBounds(
      {(screen.width - width) / 2, (screen.height - height) / 2, width, height});
  window_->setCaption("");
  const std::string hint = "Image Viewer - " + std::string(fileNamePart(ViewFileName)) + "   " +
                           std::to_string(image.width) + " X " + std::to_string(image.height);
  Image1.setHint(hint);
  window_->picture("Gif").setHint(hint);
  window_->show();
}

bool TForm3::showPicture() {
  const FileSystem& files = application_.platform().fileSystem();
  const std::string key = extensionKey(ViewFileName);
  const std::optional<PictureKind> kind = kindToConvert(ViewFileName);
  try {
    if (kind == PictureKind::WebP) {
      std::shared_ptr<const WebPAnimation> animation = loadWebPAnimation(files, ViewFileName);
      if (animation->frameCount() >= 2) {
        // Image1 takes the first frame, whose size the window takes, as for a GIF.
        Image1.setVisible(false);
        Gif->play(animation);
        setImage1(oriented(Gif->composed(), animation->orientation()), std::nullopt);
        Gif->setVisible(true);
        return true;
      }
      setImage1(decodeWebP(animation->bytes()), std::nullopt);
      Image1.setVisible(true);
      Gif->setVisible(false);
      return true;
    }
    if (kind && kind != PictureKind::Gif) {
      // Transparent pixels come composited over black, the window's own background.
      setImage1(decodeStillPicture(files, ViewFileName, *kind, jpeg_), std::nullopt);
      Image1.setVisible(true);
      Gif->setVisible(false);
      return true;
    }
    if (kind == PictureKind::Gif) {
      Gif->image().LoadFromFile(files, ViewFileName);
      Image1.setVisible(false);
      // Image1 takes a copy of the image, which supplies its size (the first frame's). Only
      // its first frame is kept: the copy's other frames, decoded in the copying, would double
      // what the animator holds.
      Bitmap first;
      Color see = kNoColor;
      {
        TGIFImage copy;
        copy.Assign(&Gif->image());
        see = copy.AssignTo(first);
      }
      setImage1(std::move(first),
                see == kNoColor ? std::nullopt
                                : std::optional<Rgb>({redOf(see), greenOf(see), blueOf(see)}));
      Gif->setVisible(true);
      return true;
    }
    if (key == ".bmp") {
      Gif->setVisible(false);
      setImage1(decodeBmpFile(files, ViewFileName), std::nullopt);
      Image1.setVisible(true);
      return true;
    }
  } catch (const Error&) {
    // Nothing of a failed GIF is drawn or advanced: what the reader left is no picture.
    if (kind == PictureKind::Gif || kind == PictureKind::WebP) Gif->setVisible(false);
  }
  return false;
}

void TForm3::setImage1(Bitmap bitmap, std::optional<Rgb> key) {
  if (bitmap.empty()) {
    Image1.clear();
    return;
  }
  const int width = bitmap.width(), height = bitmap.height();
  Image1.setBitmap(std::move(bitmap), key);
  const Rect at = Image1.bounds();
  Image1.setBounds({at.left, at.top, width, height});
}

void TForm3::FormDblClick() {
  window_->close();
}

// A large picture must not stay in memory once the window is closed (a later tick may need
// the room); it is loaded again when the viewer next opens.
void TForm3::formClosed() {
  Gif->release();
  // The animator's control keeps the frame it shows, which may be as large as a still picture.
  window_->picture("Gif").clear();
  Image1.clear();
}

}  // namespace murivane
