// The files of a Windows host. Names come and go as bytes in the ANSI code page, as the rest of
// the program keeps them; inside they are UTF-16 and reach the system through the wide calls,
// long ones in the "\\?\" form.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "hostfs/read_to_end.h"
#include "hostfs/win32/win32_file_paths.h"

namespace murivane {
namespace {

// One ReadFile or WriteFile moves at most this much, well inside a DWORD.
constexpr std::size_t kChunk = std::size_t{1} << 26;
// Attempts at a new unique name before a temporary file counts as impossible to create.
constexpr int kUniqueAttempts = 100;
// What a replaced file hands on to its replacement: the attributes a user sets on a file
// (read-only files are not replaced at all). The archive mark is not among them: the content
// is new, so a backup is to see it.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::wstring wide(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  std::wstring result(::MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, result.data(),
                        static_cast<int>(result.size()));
  return result;
}

// The text in the ANSI code page; `substituted` (when given) tells whether a character had no
// form there and became the default character.
std::string ansi(std::wstring_view text, bool* substituted = nullptr) {
  if (substituted) *substituted = false;
  if (text.empty()) return {};
  // UTF-8 has every character and takes no default-character flag.
  BOOL usedDefault = FALSE;
  BOOL* flag = substituted && ::GetACP() != CP_UTF8 ? &usedDefault : nullptr;
  const int size = static_cast<int>(text.size());
  std::string result(
      ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(),
                        static_cast<int>(result.size()), nullptr, flag);
  if (substituted) *substituted = usedDefault != FALSE;
  return result;
}

// The path as the system takes it: a long one made full and put in the "\\?\" form.
std::wstring systemPath(const std::wstring& path) {
  if (path.size() < win32_path::kLongPath) return path;
  std::wstring full(::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return win32_path::extendedLength(full);
}

// `name` found from the current folder, in UTF-16.
std::wstring widePath(const std::string& folder, std::string_view name) {
  return win32_path::resolve(wide(folder), wide(name));
}

// Closes a handle however the function leaves.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  // Closes now and tells whether the data reached the file.
  bool close() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

bool writeAll(HANDLE file, std::span<const std::uint8_t> content) {
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(kChunk, content.size() - done));
    if (!::WriteFile(file, content.data() + done, size, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// Writes at an offset: on a handle opened without FILE_FLAG_OVERLAPPED, the OVERLAPPED only
// names where the write goes and the call returns when it is done.
class Win32FileWriter : public FileWriter {
 public:
  explicit Win32FileWriter(HANDLE file) : file_(file) {}

  void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD written = 0;
      const auto size = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
      if (!::WriteFile(file_.get(), bytes.data() + done, size, &written, &at) || written == 0)
        throw WriteError();
      done += written;
    }
  }

  void close() override {
    if (!file_.close()) throw WriteError();
  }

  // Makes what was written durable; false when it could not.
  bool flush() { return ::FlushFileBuffers(file_.get()) != 0; }

 private:
  Handle file_;
};

// Opens a file on a disk for reading and gives its size. A device (CON, COM1, a pipe) could
// wait for ever for input: its name is refused before it is opened, and whatever else opens
// must be a file on a disk.
HANDLE openDiskFile(const std::wstring& path, std::string_view name, std::uint64_t& size) {
  if (win32_path::isDevicePath(path)) throw FileOpenError(std::string(name));
  Handle file(::CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER declared{};
  if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !::GetFileSizeEx(file.get(), &declared))
    throw FileOpenError(std::string(name));
  size = static_cast<std::uint64_t>(declared.QuadPart);
  return file.release();
}

// Reads until `content` is full or the file ends; returns the bytes read.
std::size_t readInto(HANDLE file, std::span<std::uint8_t> content) {
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min(kChunk, content.size() - done));
    if (!::ReadFile(file, content.data() + done, want, &read, nullptr)) throw ReadError();
    if (read == 0) break;
    done += read;
  }
  return done;
}

class Win32FileReader : public FileReader {
 public:
  Win32FileReader(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read(std::span<std::uint8_t> into) override { return readInto(file_.get(), into); }

 private:
  Handle file_;
  std::uint64_t size_;
};

// kReplacementUniqueLength letters or digits that differ between processes and between calls;
// CREATE_NEW still decides whether the name is free.
std::string uniquePart() {
  static std::uint32_t counter = 0;
  std::uint64_t x = (std::uint64_t{::GetCurrentProcessId()} << 32) ^ ::GetTickCount() ^
                    (std::uint64_t{++counter} * 0x9E3779B97F4A7C15ull);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string part(kReplacementUniqueLength, '0');
  for (char& c : part) {
    c = kHex[x & 15];
    x >>= 4;
  }
  return part;
}

// Creates a new file "<folder>\<prefix><unique part><suffix>" that did not exist before, and
// returns its handle with the path in `path`; an invalid handle when none could be made.
Handle createNewFile(const std::wstring& folder, std::string_view prefix, std::string_view suffix,
                     std::wstring& path) {
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    path =
        win32_path::resolve(folder, wide(std::string(prefix) + uniquePart() + std::string(suffix)));
    HANDLE file = ::CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return Handle(file);
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return Handle(INVALID_HANDLE_VALUE);
}

std::string processFolder() {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) throw Error("Cannot read the current folder");
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// The user's temporary folder (GetTempPathW: %TMP%, else %TEMP%, else %USERPROFILE%), whose
// access is the user's own. Its path goes on in the ANSI code page, to the wallpaper call too:
// a folder with a character outside the code page goes by its short name, and when that has
// one as well, the temporary files go to `fallback`.
std::string temporaryFolder(const std::string& fallback) {
  std::vector<wchar_t> buffer(MAX_PATH + 2);
  const DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) throw Error("Cannot find the temporary folder");
  bool substituted = false;
  std::string folder =
      ansi(win32_path::withoutTrailingSeparators({buffer.data(), length}), &substituted);
  if (!substituted) return folder;
  std::vector<wchar_t> shortName(MAX_PATH + 2);
  const DWORD shortLength =
      ::GetShortPathNameW(buffer.data(), shortName.data(), static_cast<DWORD>(shortName.size()));
  if (shortLength > 0 && shortLength < shortName.size()) {
    folder =
        ansi(win32_path::withoutTrailingSeparators({shortName.data(), shortLength}), &substituted);
    if (!substituted) return folder;
  }
  return fallback;
}

class Win32FolderSearch : public FolderSearch {
 public:
  explicit Win32FolderSearch(const std::wstring& pattern)
      : search_(::FindFirstFileW(systemPath(pattern).c_str(), &data_)) {}
  ~Win32FolderSearch() override {
    if (search_ != INVALID_HANDLE_VALUE) ::FindClose(search_);
  }
  Win32FolderSearch(const Win32FolderSearch&) = delete;
  Win32FolderSearch& operator=(const Win32FolderSearch&) = delete;

  std::optional<SearchRecord> next() override {
    if (search_ == INVALID_HANDLE_VALUE) return std::nullopt;
    if (!first_ && !::FindNextFileW(search_, &data_)) return std::nullopt;
    first_ = false;
    SearchRecord record;
    record.name = ansi(data_.cFileName);
    // The six attribute bits the seam names are the system's own; the others are left out.
    record.attributes = data_.dwFileAttributes & 63;
    record.size = (std::uint64_t{data_.nFileSizeHigh} << 32) | data_.nFileSizeLow;
    record.writeTime =
        win32_path::secondsSince1970((std::uint64_t{data_.ftLastWriteTime.dwHighDateTime} << 32) |
                                     data_.ftLastWriteTime.dwLowDateTime);
    return record;
  }

 private:
  WIN32_FIND_DATAW data_{};
  HANDLE search_;
  bool first_ = true;
};

}  // namespace

HostFileSystem::HostFileSystem() : HostFileSystem(processFolder()) {}

HostFileSystem::HostFileSystem(std::string currentFolder, std::string temporaryFiles)
    : folder_(ansi(win32_path::withoutTrailingSeparators(wide(currentFolder)))),
      temporaryFiles_(temporaryFiles.empty()
                          ? temporaryFolder(folder_)
                          : ansi(win32_path::withoutTrailingSeparators(wide(temporaryFiles)))) {}

char HostFileSystem::separator() const {
  return static_cast<char>(win32_path::kSeparator);
}

std::string HostFileSystem::resolve(std::string_view name) const {
  return ansi(widePath(folder_, name));
}

bool HostFileSystem::fileExists(std::string_view name) const {
  const std::wstring path = widePath(folder_, name);
  if (win32_path::isDevicePath(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::int64_t> HostFileSystem::lastWriteTime(std::string_view name) const {
  const std::wstring path = widePath(folder_, name);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (win32_path::isDevicePath(path) ||
      !::GetFileAttributesExW(systemPath(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return win32_path::secondsSince1970((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
}

std::vector<std::uint8_t> HostFileSystem::readFile(std::string_view name,
                                                   std::size_t maxBytes) const {
  std::uint64_t size = 0;
  Handle file(openDiskFile(widePath(folder_, name), name, size));
  return readToEnd(size, maxBytes,
                   [&](std::span<std::uint8_t> rest) { return readInto(file.get(), rest); });
}

std::unique_ptr<FileReader> HostFileSystem::openFile(std::string_view name) const {
  std::uint64_t size = 0;
  Handle file(openDiskFile(widePath(folder_, name), name, size));
  return std::make_unique<Win32FileReader>(file.release(), size);
}

namespace {

// A new file in the folder of the file it replaces, moved over that file when it is closed;
// destroyed unclosed, it is deleted and the old file stays as it was.
class Win32Replacement : public FileWriter {
 public:
  Win32Replacement(const std::wstring& path, std::string_view name, bool flush)
      : path_(systemPath(path)), name_(name), flush_(flush) {
    // A file the user made read-only cannot be written in place; the move must not replace
    // it either.
    attributes_ = ::GetFileAttributesW(path_.c_str());
    if (attributes_ != INVALID_FILE_ATTRIBUTES && (attributes_ & FILE_ATTRIBUTE_READONLY))
      throw FileCreateError(name_);
    Handle file = createNewFile(win32_path::folderPart(path), kReplacementPrefix, "", temp_);
    if (!file.valid()) throw FileCreateError(name_);
    temp_ = systemPath(temp_);
    file_ = std::make_unique<Win32FileWriter>(file.release());
  }
  ~Win32Replacement() override {
    if (!file_) return;
    file_.reset();
    ::DeleteFileW(temp_.c_str());
  }
  Win32Replacement(const Win32Replacement&) = delete;
  Win32Replacement& operator=(const Win32Replacement&) = delete;

  void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    file_->writeAt(offset, bytes);
  }

  void close() override {
    // The new file is deleted however the close fails.
    std::unique_ptr<Win32FileWriter> file = std::move(file_);
    const bool written = !flush_ || file->flush();
    try {
      file->close();
    } catch (...) {
      ::DeleteFileW(temp_.c_str());
      throw;
    }
    if (!written) {
      ::DeleteFileW(temp_.c_str());
      throw WriteError();
    }
    // The new content takes the place of the old file with the attributes the user gave it
    // (hidden, say), as a save in place would keep them; a new file takes the system's.
    const bool kept = attributes_ == INVALID_FILE_ATTRIBUTES || !(attributes_ & kKeptAttributes) ||
                      ::SetFileAttributesW(
                          temp_.c_str(), (attributes_ & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
    if (!kept || !::MoveFileExW(temp_.c_str(), path_.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ::DeleteFileW(temp_.c_str());
      throw FileCreateError(name_);
    }
  }

 private:
  std::wstring path_;
  std::string name_;
  bool flush_;
  DWORD attributes_ = INVALID_FILE_ATTRIBUTES;
  std::wstring temp_;
  std::unique_ptr<Win32FileWriter> file_;
};

}  // namespace

void HostFileSystem::replaceFile(std::string_view name, std::span<const std::uint8_t> content) {
  Win32Replacement file(widePath(folder_, name), name, true);
  file.writeAt(0, content);
  file.close();
}

std::unique_ptr<FileWriter> HostFileSystem::createReplacement(std::string_view name) {
  return std::make_unique<Win32Replacement>(widePath(folder_, name), name, false);
}

void HostFileSystem::writeFile(std::string_view name, std::span<const std::uint8_t> content) {
  HostFileSystem::writeFilePieces(name, std::span(&content, 1));
}

void HostFileSystem::writeFilePieces(std::string_view name,
                                     std::span<const std::span<const std::uint8_t>> pieces) {
  Handle file(::CreateFileW(systemPath(widePath(folder_, name)).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileCreateError(std::string(name));
  bool written = true;
  for (auto piece : pieces) written = written && writeAll(file.get(), piece);
  if (!file.close() || !written) throw WriteError();
}

std::unique_ptr<FileWriter> HostFileSystem::createFile(std::string_view name) {
  Handle file(::CreateFileW(systemPath(widePath(folder_, name)).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileCreateError(std::string(name));
  return std::make_unique<Win32FileWriter>(file.release());
}

bool HostFileSystem::deleteFile(std::string_view name) {
  return ::DeleteFileW(systemPath(widePath(folder_, name)).c_str()) != 0;
}

std::string HostFileSystem::temporaryFileTemplate(std::string_view suffix) const {
  return ansi(
      win32_path::resolve(wide(temporaryFiles_), wide("murivane-XXXXXX" + std::string(suffix))));
}

std::string HostFileSystem::createTemporaryFile(std::string_view suffix) {
  std::wstring path;
  if (!createNewFile(wide(temporaryFiles_), "murivane-", suffix, path).valid())
    throw FileCreateError(temporaryFileTemplate(suffix));
  return ansi(path);
}

std::unique_ptr<FolderSearch> HostFileSystem::startSearch(std::string_view folder,
                                                          std::string_view mask) const {
  std::wstring pattern = widePath(folder_, folder);
  if (pattern.empty() || !win32_path::isSeparator(pattern.back()))
    pattern += win32_path::kSeparator;
  pattern += mask.empty() ? std::wstring(L"*") : wide(mask);
  return std::make_unique<Win32FolderSearch>(pattern);
}

}  // namespace murivane
