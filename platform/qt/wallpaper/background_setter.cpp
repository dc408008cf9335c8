#include "platform/qt/wallpaper/background_setter.h"

#include <QFile>
#include <QObject>
#include <vector>

#include "core/error.h"
#include "imaging/bmp_reader.h"

namespace murivane::qt {

BackgroundSetter::BackgroundSetter(std::unique_ptr<WallpaperSetter> inner)
    : inner_(std::move(inner)),
      receiver_(std::make_unique<QObject>()),
      worker_([this] { work(); }) {}

// A tool that runs still has its bound; the end waits for it.
BackgroundSetter::~BackgroundSetter() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    if (waiting_) QFile::remove(QString::fromStdString(waiting_->copy));
    waiting_.reset();
  }
  wake_.notify_one();
  worker_.join();
}

// The picture is checked here, as the inner setter checks it, so that a picture that cannot
// be shown fails this call; what the desktop makes of it comes later.
void BackgroundSetter::set(const std::string& file, WallpaperFit fit) {
  std::vector<std::uint8_t> content;
  try {
    content = readBmpFile(files_, file);
  } catch (const Error& e) {
    failUnshowable(file, e.what());
  }
  const std::string copy = files_.createTemporaryFile(".bmp");
  try {
    files_.writeFile(copy, content);
  } catch (const Error&) {
    files_.deleteFile(copy);
    failWallpaper("cannot write a temporary copy of the picture");
  }
  {
    std::lock_guard lock(mutex_);
    if (waiting_) QFile::remove(QString::fromStdString(waiting_->copy));
    waiting_ = Job{copy, fit};
  }
  wake_.notify_one();
}

void BackgroundSetter::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return ending_ || waiting_; });
      if (ending_) return;
      job = std::move(*waiting_);
      waiting_.reset();
    }
    std::exception_ptr failure;
    try {
      inner_->set(job.copy, job.fit);
    } catch (...) {
      failure = std::current_exception();
    }
    QFile::remove(QString::fromStdString(job.copy));
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, failure] {
          if (onEnd) onEnd(failure);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace murivane::qt
