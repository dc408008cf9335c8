// Reading a GIF file into an image: the header, the logical screen, the global colour table
// and the block loop with its extensions and frames. Rasters stay encoded.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/byte_reader.h"
#include "imaging/gif_image.h"
#include "imaging/graphic_error.h"
#include "imaging/picture_file.h"

namespace murivane {
namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;  // '!'
constexpr std::uint8_t kImageIntroducer = 0x2C;      // ','
constexpr std::uint8_t kTrailer = 0x3B;              // ';'
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;
constexpr std::string_view kLoopIdentifier = "NETSCAPE2.0";

bool equalsIgnoringCase(std::span<const std::uint8_t> bytes, std::string_view text) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end(), [](auto a, auto b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return lower(a) == lower(static_cast<unsigned char>(b));
  });
}

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void readColorTable(ByteReader& in, GifColorTable& table, int bits, bool exact) {
  table.count = 1 << bits;
  auto bytes = exact ? in.exact(table.count * 3u) : in.upTo(table.count * 3u);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    table.entries[i / 3] = Rgb{bytes[i], bytes[i + 1], bytes[i + 2]};
}

// One text per non-empty sub-block, up to the zero-length block or the end of the data.
std::vector<std::string> readSubBlockTexts(ByteReader& in) {
  std::vector<std::string> texts;
  while (true) {
    std::uint8_t length = in.byte();
    if (length == 0) break;
    auto text = in.upTo(length);
    texts.emplace_back(text.begin(), text.end());
    if (in.atEnd()) break;
  }
  return texts;
}

bool isLoopBlock(const TExtension& e) {
  if (e.ExtKind != TExtension::Application) return false;
  // The block size byte says how much of the identifier to compare; never more than it has.
  std::size_t n = std::min<std::size_t>(e.FixedBlock[0], kLoopIdentifier.size());
  if (!std::equal(kLoopIdentifier.begin(), kLoopIdentifier.begin() + n, e.FixedBlock.begin() + 1))
    return false;
  return !e.SubBlockTexts.empty() && e.SubBlockTexts[0].size() >= 3 && e.SubBlockTexts[0][0] == 1;
}

// Colour counts from a file are always such powers of two; anything else is refused.
int BitsForColorCount(int count) {
  switch (static_cast<std::uint16_t>(count)) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    case 16:
      return 4;
    case 32:
      return 5;
    case 64:
      return 6;
    case 128:
      return 7;
    case 256:
      return 8;
    default:
      throw InvalidGraphicOperation("Wrong number of colors; must be a power of 2");
  }
}

}  // namespace

// The parse of one file into one image; lives for that parse only.
class TGIFImage::Reader {
 public:
  Reader(TGIFImage& image, TGIFData& shared, std::shared_ptr<const std::vector<std::uint8_t>> file)
      : image_(image), shared_(shared), file_(std::move(file)), in_(*file_) {}

  void run() {
    readHeader();
    readScreen();
    blockLoop(in_.byte());
  }

 private:
  void readHeader() { image_.gifVersion_ = VersionOf(in_.upTo(kHeaderSize)); }

  void readScreen() {
    std::array<std::uint8_t, kScreenDescriptorSize> d{};
    auto bytes = in_.upTo(d.size());
    std::copy(bytes.begin(), bytes.end(), d.begin());
    image_.logicalWidth_ = le16(d, 0);
    image_.logicalHeight_ = le16(d, 2);
    const std::uint8_t packed = d[4], background = d[5];
    shared_.GlobalBits = (packed & 0x07) + 1;
    shared_.ColorResolution = ((packed >> 4) & 0x07) + 1;
    shared_.PixelAspect = d[6];
    if (packed & 0x80) {
      readColorTable(in_, shared_.GlobalTable, shared_.GlobalBits, false);
      if (background < shared_.GlobalTable.count)
        image_.backColor_ = shared_.GlobalTable.colorAt(background);
    }
  }

  void blockLoop(std::uint8_t ch) {
    // The last byte of the data is never acted on, whatever it is.
    while (ch != 0 && ch != kTrailer && !in_.atEnd()) {
      ch = extensionRun(ch);
      if (ch == kImageIntroducer) {
        ch = frame();
      } else if (shared_.ImageComment.empty() && !pending_.empty()) {
        // A run not followed by an image: its comments become the image's comment.
        for (const auto& e : pending_) {
          if (e.ExtKind != TExtension::Comment) continue;
          if (!shared_.ImageComment.empty()) shared_.ImageComment.emplace_back("\r\n\r\n");
          shared_.ImageComment.insert(shared_.ImageComment.end(), e.SubBlockTexts.begin(),
                                      e.SubBlockTexts.end());
        }
        pending_.clear();
      } else {
        pending_.clear();
        if (ch != 0 && ch != kTrailer) throw InvalidGraphicOperation("Stream read error");
      }
    }
  }

  // Collects extension blocks while ch is '!'; returns the first byte after them.
  std::uint8_t extensionRun(std::uint8_t ch) {
    while (ch == kExtensionIntroducer) {
      // An introducer that is the last byte of the data ends the file like a trailer.
      if (in_.atEnd()) return kTrailer;
      TExtension e = extensionBlock();
      // Graphic control and comments before a plain text block belong to that block, and
      // plain text is never rendered.
      if (e.ExtKind == TExtension::PlainText) pending_.clear();
      if (e.ExtKind == TExtension::PlainText || e.ExtKind == TExtension::Application) {
        if (isLoopBlock(e)) {
          image_.hasLoopBlock_ = true;
          const auto& t = e.SubBlockTexts[0];
          int count = static_cast<std::uint8_t>(t[1]) | static_cast<std::uint8_t>(t[2]) << 8;
          image_.loopCount_ = static_cast<std::uint16_t>(std::min<int>(count, kMaxLoopCount));
        }
      } else {
        pending_.push_back(std::move(e));
      }
      ch = in_.atEnd() ? kTrailer : in_.byte();
    }
    return ch;
  }

  TExtension extensionBlock() {
    TExtension e;
    const std::uint8_t label = in_.byte();
    bool texts = true;
    switch (label) {
      case 0xF9:
        e.ExtKind = TExtension::GraphicControl;
        e.fixedLength = 6;
        texts = false;
        break;
      case 0xFE:
        e.ExtKind = TExtension::Comment;
        break;
      case 0x01:
        e.ExtKind = TExtension::PlainText;
        e.fixedLength = 13;
        break;
      case 0xFF:
        e.ExtKind = TExtension::Application;
        e.fixedLength = 12;
        break;
      default: {
        char message[48];
        std::snprintf(message, sizeof message, "Unrecognized extension block: %.2X", label);
        throw InvalidGraphicOperation(message);
      }
    }
    // The block size bytes are never trusted: the fixed lengths above are always consumed.
    auto fixed = in_.upTo(e.fixedLength);
    std::copy(fixed.begin(), fixed.end(), e.FixedBlock.begin());
    if (texts) e.SubBlockTexts = readSubBlockTexts(in_);
    return e;
  }

  // Reads the frame after ',' and appends it; returns the next block introducer.
  std::uint8_t frame() {
    auto f = std::make_unique<TGIFFrame>(&image_);
    auto item = std::make_shared<TGIFItem>();
    if (shared_.GlobalTable.count > 0)
      item->BitsPerPixel = static_cast<std::uint8_t>(BitsForColorCount(shared_.GlobalTable.count));
    f->extensions_ = std::move(pending_);
    pending_.clear();

    auto d = in_.exact(kImageDescriptorSize);
    f->imageLeft_ = le16(d, 0);
    f->imageTop_ = le16(d, 2);
    item->ImageWidth = le16(d, 4);
    item->ImageHeight = le16(d, 6);
    item->PackedFields = d[8];
    f->interlaced_ = (d[8] & 0x40) != 0;
    if (d[8] & 0x80) {
      item->BitsPerPixel = (d[8] & 0x07) + 1;
      f->hasLocalTable_ = true;
      auto local = std::make_shared<GifColorTable>();
      readColorTable(in_, *local, item->BitsPerPixel, true);
      item->ColorTable = std::move(local);
    } else {
      if (!globalTable_) globalTable_ = std::make_shared<const GifColorTable>(shared_.GlobalTable);
      item->ColorTable = globalTable_;
    }
    collectImageData(*f, *item);
    applyGraphicControl(*f, *item->ColorTable);
    f->data_ = std::move(item);
    image_.frames_.push_back(std::move(f));

    if (in_.atEnd()) return kTrailer;
    std::uint8_t ch = in_.byte();
    while (ch == 0 && !in_.atEnd()) ch = in_.byte();
    return ch == kExtensionIntroducer || ch == kImageIntroducer || ch == kTrailer ? ch : 0;
  }

  // The raster is kept as it stands in the file: the code size byte and the whole sub-blocks
  // up to the terminator. A sub-block that runs past the data is dropped and marks damage.
  void collectImageData(TGIFFrame& f, TGIFItem& item) {
    f.damaged_ = false;
    const std::size_t start = in_.position();
    in_.exact(1);
    std::size_t end = in_.position();
    while (!in_.atEnd()) {
      const std::uint8_t length = in_.byte();
      if (length > in_.remaining()) {
        f.damaged_ = true;
        break;
      }
      in_.upTo(length);
      end = in_.position();
      if (length == 0) break;
    }
    item.EncodedData = in_.data().subspan(start, end - start);
    item.file = file_;
  }

  // With several graphic control blocks the largest delay wins; transparency and disposal come
  // from the last one.
  static void applyGraphicControl(TGIFFrame& f, const GifColorTable& table) {
    f.delayMs_ = 0;
    for (const auto& e : f.extensions_) {
      if (e.ExtKind != TExtension::GraphicControl) continue;
      const std::uint8_t packed = e.FixedBlock[1];
      const int delay = le16(e.FixedBlock, 2);
      const std::uint8_t index = e.FixedBlock[4];
      if (!(packed & 0x01))
        f.transColor_ = kNoColor;
      else if (index < table.count)
        f.transColor_ = table.colorAt(index);
      f.delayMs_ = std::max(f.delayMs_, static_cast<std::uint16_t>(delay * 10));
      f.disposal_ = (packed >> 2) & 0x07;
    }
  }

  TGIFImage& image_;
  TGIFData& shared_;
  std::shared_ptr<const std::vector<std::uint8_t>> file_;
  ByteReader in_;
  std::vector<TExtension> pending_;
  std::shared_ptr<const GifColorTable> globalTable_;  // made once, for the frames without a table
};

void TGIFImage::parse(std::shared_ptr<const std::vector<std::uint8_t>> file, bool decodeFirst) {
  ResetImage();
  if (!file->empty()) {
    auto shared = std::make_shared<TGIFData>();
    // The shared data is published before reading so that a failure keeps what was read,
    // frames included; it is not changed after this parse.
    shared_ = shared;
    Reader(*this, *shared, std::move(file)).run();
  }
  if (!frames_.empty()) {
    activeFrame_ = 0;
    if (decodeFirst) {
      try {
        frames_[0]->DecodedBitmap();
      } catch (...) {
        frames_.erase(frames_.begin());
        // Frame 0 is gone: no frame is active rather than another one silently.
        activeFrame_ = -1;
        throw;
      }
    }
  }
  PaletteModified = true;
  Changed();
}

void TGIFImage::ParseGifData(std::span<const std::uint8_t> bytes, bool decodeFirst) {
  parse(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), decodeFirst);
}

void TGIFImage::LoadFromStream(std::span<const std::uint8_t> bytes) {
  ParseGifData(bytes, true);
}

void TGIFImage::ReadData(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  auto countBytes = in.upTo(4);
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < countBytes.size(); ++i)
    count |= std::uint32_t{countBytes[i]} << 8 * i;
  const auto signedCount = static_cast<std::int32_t>(count);
  ResetImage();
  if (signedCount > 0 && static_cast<std::size_t>(signedCount) > in.remaining()) throw ReadError();
  ParseGifData(in.upTo(signedCount > 0 ? signedCount : 0), true);
}

std::uint8_t TGIFImage::VersionOf(std::span<const std::uint8_t> header) {
  if (header.size() >= kHeaderSize && equalsIgnoringCase(header.first(3), "GIF")) {
    if (equalsIgnoringCase(header.subspan(3, 3), "87a")) return 1;
    if (equalsIgnoringCase(header.subspan(3, 3), "89a")) return 2;
  }
  throw InvalidGraphicOperation("Unknown GIF version");
}

void TGIFImage::LoadFromFile(const FileSystem& files, std::string_view name) {
  // An empty file is an empty image; any other must begin as a GIF, and one that does not
  // leaves the image reset, as its parse would.
  auto bytes = readPictureFile(files, name, kMaxFileBytes,
                               [this](std::span<const std::uint8_t> start, std::uint64_t) {
                                 if (start.empty()) return;
                                 try {
                                   VersionOf(start);
                                 } catch (...) {
                                   ResetImage();
                                   throw;
                                 }
                               });
  parse(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), true);
}

}  // namespace murivane
