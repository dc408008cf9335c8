#include "hostfs/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/error.h"
#include "hostfs/read_to_end.h"

namespace murivane {
namespace {

// Closes a descriptor however the function leaves.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now and tells whether the data reached the file.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// One write call moves at most this much. A picture's bitmap in one call of tens of megabytes
// has the kernel take its file cache in large blocks, which are slower to come by and vary
// more (on a virtual machine several times over) than the same bytes in pieces of this size.
constexpr std::size_t kWritePiece = std::size_t{1} << 20;

bool writeAll(int fd, std::span<const std::uint8_t> content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, std::min(kWritePiece, content.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class PosixFileWriter : public FileWriter {
 public:
  explicit PosixFileWriter(int fd) : fd_(fd) {}

  void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n =
          ::pwrite(fd_.get(), bytes.data() + done, std::min(kWritePiece, bytes.size() - done),
                   static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw WriteError();
      done += static_cast<std::size_t>(n);
    }
  }

  void close() override {
    if (!fd_.close()) throw WriteError();
  }

  // Makes what was written durable; false when it could not.
  bool flush() { return ::fsync(fd_.get()) == 0; }

 private:
  Descriptor fd_;
};

mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string folderPart(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixFolderSearch : public FolderSearch {
 public:
  explicit PosixFolderSearch(std::string folder)
      : folder_(std::move(folder)), dir_(::opendir(folder_.c_str())) {}
  ~PosixFolderSearch() override {
    if (dir_) ::closedir(dir_);
  }
  PosixFolderSearch(const PosixFolderSearch&) = delete;
  PosixFolderSearch& operator=(const PosixFolderSearch&) = delete;

  std::optional<SearchRecord> next() override {
    if (!dir_) return std::nullopt;
    while (const dirent* entry = ::readdir(dir_)) {
      SearchRecord record;
      record.name = entry->d_name;
      if (!describe(entry->d_type, record)) continue;
      if (record.name.starts_with('.')) record.attributes |= attr::kHidden;
      return record;
    }
    return std::nullopt;
  }

 private:
  // The listing's own type serves where it is known: a folder of 100,000 pictures would spend
  // most of its scan in a stat per entry. Only a link or an entry of unknown type is looked
  // up, and then its size, time and read-only bit come along. False for an entry gone meanwhile.
  bool describe(unsigned char type, SearchRecord& record) const {
    if (type != DT_UNKNOWN && type != DT_LNK) {
      record.attributes |= type == DT_DIR ? attr::kFolder : attr::kArchive;
      return true;
    }
    const std::string path = folder_ + record.name;
    struct stat st {};
    // A link is taken for what it points to, so a link to a folder counts as a folder; a
    // dangling link is still reported, as the entry it is.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return false;
    record.attributes |= S_ISDIR(st.st_mode) ? attr::kFolder : attr::kArchive;
    if ((st.st_mode & S_IWUSR) == 0) record.attributes |= attr::kReadOnly;
    record.size = static_cast<std::uint64_t>(st.st_size);
    record.writeTime = st.st_mtime;
    return true;
  }

  std::string folder_;
  DIR* dir_;
};

// Opens a plain file for reading and gives its size. Without O_NONBLOCK a named pipe in the
// picture folder would block the open for ever; only plain files are read.
int openPlainFile(const std::string& path, std::string_view name, struct stat& st) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw FileOpenError(std::string(name));
  return fd.release();
}

// Reads until `content` is full or the file ends; returns the bytes read.
std::size_t readInto(int fd, std::span<std::uint8_t> content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

class PosixFileReader : public FileReader {
 public:
  PosixFileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read(std::span<std::uint8_t> into) override { return readInto(fd_.get(), into); }

 private:
  Descriptor fd_;
  std::uint64_t size_;
};

// The folder for the program's temporary files: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
std::string temporaryFolder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "/tmp";
}

}  // namespace

HostFileSystem::HostFileSystem() : temporaryFiles_(temporaryFolder()) {
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) throw Error("Cannot read the current folder");
    buffer.resize(buffer.size() * 2);
  }
  folder_ = buffer.data();
}

HostFileSystem::HostFileSystem(std::string currentFolder, std::string temporaryFiles)
    : folder_(std::move(currentFolder)),
      temporaryFiles_(temporaryFiles.empty() ? temporaryFolder() : std::move(temporaryFiles)) {
  while (folder_.size() > 1 && folder_.ends_with('/')) folder_.pop_back();
}

char HostFileSystem::separator() const {
  return '/';
}

std::string HostFileSystem::resolve(std::string_view name) const {
  if (name.starts_with('/')) return std::string(name);
  return folder_ + (folder_.ends_with('/') ? "" : "/") + std::string(name);
}

bool HostFileSystem::fileExists(std::string_view name) const {
  struct stat st {};
  return ::stat(resolve(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> HostFileSystem::lastWriteTime(std::string_view name) const {
  struct stat st {};
  if (::stat(resolve(name).c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

std::vector<std::uint8_t> HostFileSystem::readFile(std::string_view name,
                                                   std::size_t maxBytes) const {
  struct stat st {};
  Descriptor fd(openPlainFile(resolve(name), name, st));
  return readToEnd(static_cast<std::uint64_t>(st.st_size), maxBytes,
                   [&](std::span<std::uint8_t> rest) { return readInto(fd.get(), rest); });
}

std::unique_ptr<FileReader> HostFileSystem::openFile(std::string_view name) const {
  struct stat st {};
  Descriptor fd(openPlainFile(resolve(name), name, st));
  return std::make_unique<PosixFileReader>(fd.release(), static_cast<std::uint64_t>(st.st_size));
}

namespace {

// A new file in the folder of the file it replaces, renamed over that file when it is closed;
// destroyed unclosed, it is deleted and the old file stays as it was.
class PosixReplacement : public FileWriter {
 public:
  PosixReplacement(std::string path, std::string_view name, bool flush)
      : path_(std::move(path)), name_(name), flush_(flush) {
    // A file the user made read-only (or cannot write) is left as it is: the direct write would
    // fail on it, and the rename must not replace it either. The mode bits count for root too.
    struct stat existing {};
    const bool replacing = ::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replacing && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                      ::access(path_.c_str(), W_OK) != 0))
      throw FileCreateError(name_);
    temp_ = folderPart(path_) + "/" + std::string(kReplacementPrefix) +
            std::string(kReplacementUniqueLength, 'X');
    int fd = ::mkstemp(temp_.data());
    if (fd < 0) throw FileCreateError(name_);
    // The new content keeps the permissions of the file it replaces (a private INI stays
    // private); a new file gets what the umask leaves.
    ::fchmod(fd, replacing ? existing.st_mode & 07777 : creationMode());
    file_ = std::make_unique<PosixFileWriter>(fd);
  }
  ~PosixReplacement() override {
    if (!file_) return;
    file_.reset();
    ::unlink(temp_.c_str());
  }
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;

  void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    file_->writeAt(offset, bytes);
  }

  void close() override {
    // The file is deleted however the close fails.
    std::unique_ptr<PosixFileWriter> file = std::move(file_);
    const bool written = !flush_ || file->flush();
    try {
      file->close();
    } catch (...) {
      ::unlink(temp_.c_str());
      throw;
    }
    if (!written) {
      ::unlink(temp_.c_str());
      throw WriteError();
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
      ::unlink(temp_.c_str());
      throw FileCreateError(name_);
    }
  }

 private:
  std::string path_;
  std::string name_;
  bool flush_;
  std::string temp_;
  std::unique_ptr<PosixFileWriter> file_;
};

}  // namespace

void HostFileSystem::replaceFile(std::string_view name, std::span<const std::uint8_t> content) {
  PosixReplacement file(resolve(name), name, true);
  file.writeAt(0, content);
  file.close();
}

std::unique_ptr<FileWriter> HostFileSystem::createReplacement(std::string_view name) {
  return std::make_unique<PosixReplacement>(resolve(name), name, false);
}

void HostFileSystem::writeFile(std::string_view name, std::span<const std::uint8_t> content) {
  HostFileSystem::writeFilePieces(name, std::span(&content, 1));
}

void HostFileSystem::writeFilePieces(std::string_view name,
                                     std::span<const std::span<const std::uint8_t>> pieces) {
  Descriptor fd(::open(resolve(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw FileCreateError(std::string(name));
  bool written = true;
  for (auto piece : pieces) written = written && writeAll(fd.get(), piece);
  if (!fd.close() || !written) throw WriteError();
}

std::unique_ptr<FileWriter> HostFileSystem::createFile(std::string_view name) {
  Descriptor fd(::open(resolve(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw FileCreateError(std::string(name));
  return std::make_unique<PosixFileWriter>(fd.release());
}

bool HostFileSystem::deleteFile(std::string_view name) {
  return ::unlink(resolve(name).c_str()) == 0;
}

std::string HostFileSystem::temporaryFileTemplate(std::string_view suffix) const {
  return temporaryFiles_ + "/murivane-XXXXXX" + std::string(suffix);
}

std::string HostFileSystem::createTemporaryFile(std::string_view suffix) {
  std::string path = temporaryFileTemplate(suffix);
  // mkstemps creates the file exclusively with mode 0600.
  int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw FileCreateError(path);
  ::close(fd);
  return path;
}

std::unique_ptr<FolderSearch> HostFileSystem::startSearch(std::string_view folder,
                                                          std::string_view /*mask*/) const {
  std::string path = folder.empty() ? resolve("") : resolve(folder);
  if (!path.ends_with('/')) path += '/';
  return std::make_unique<PosixFolderSearch>(std::move(path));
}

}  // namespace murivane
