// The files of a Windows host, through the ANSI calls of kernel32: names are bytes in the ANSI
// code page, as the rest of the program keeps them.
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

// Opens a file on a disk for reading and gives its size. A device (CON, COM1, a pipe) could
// wait for ever for input: its name is refused before it is opened, and whatever else opens
// must be a file on a disk.
HANDLE openDiskFile(const std::string& path, std::string_view name, std::uint64_t& size) {
  if (win32_path::isDevicePath(path)) throw FileOpenError(std::string(name));
  Handle file(::CreateFileA(path.c_str(), GENERIC_READ,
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
Handle createNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                     std::string& path) {
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    path = win32_path::resolve(folder, std::string(prefix) + uniquePart() + std::string(suffix));
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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

// The user's temporary folder (GetTempPathA: %TMP%, else %TEMP%, else %USERPROFILE%), whose
// access is the user's own.
std::string temporaryFolder() {
  std::vector<char> buffer(MAX_PATH + 2);
  const DWORD length = ::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) throw Error("Cannot find the temporary folder");
  return win32_path::withoutTrailingSeparators(std::string_view(buffer.data(), length));
}

class Win32FolderSearch : public FolderSearch {
 public:
  explicit Win32FolderSearch(const std::string& pattern)
      : search_(::FindFirstFileA(pattern.c_str(), &data_)) {}
  ~Win32FolderSearch() override {
    if (search_ != INVALID_HANDLE_VALUE) ::FindClose(search_);
  }
  Win32FolderSearch(const Win32FolderSearch&) = delete;
  Win32FolderSearch& operator=(const Win32FolderSearch&) = delete;

  std::optional<SearchRecord> next() override {
    if (search_ == INVALID_HANDLE_VALUE) return std::nullopt;
    if (!first_ && !::FindNextFileA(search_, &data_)) return std::nullopt;
    first_ = false;
    SearchRecord record;
    record.name = data_.cFileName;
    // The six attribute bits the seam names are the system's own; the others are left out.
    record.attributes = data_.dwFileAttributes & 63;
    record.size = (std::uint64_t{data_.nFileSizeHigh} << 32) | data_.nFileSizeLow;
    record.writeTime =
        win32_path::secondsSince1970((std::uint64_t{data_.ftLastWriteTime.dwHighDateTime} << 32) |
                                     data_.ftLastWriteTime.dwLowDateTime);
    return record;
  }

 private:
  WIN32_FIND_DATAA data_{};
  HANDLE search_;
  bool first_ = true;
};

}  // namespace

HostFileSystem::HostFileSystem() : folder_(processFolder()), temporaryFiles_(temporaryFolder()) {}

HostFileSystem::HostFileSystem(std::string currentFolder, std::string temporaryFiles)
    : folder_(win32_path::withoutTrailingSeparators(currentFolder)),
      temporaryFiles_(win32_path::withoutTrailingSeparators(
          temporaryFiles.empty() ? temporaryFolder() : temporaryFiles)) {}

char HostFileSystem::separator() const {
  return win32_path::kSeparator;
}

std::string HostFileSystem::resolve(std::string_view name) const {
  return win32_path::resolve(folder_, name);
}

bool HostFileSystem::fileExists(std::string_view name) const {
  const std::string path = resolve(name);
  if (win32_path::isDevicePath(path)) return false;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::int64_t> HostFileSystem::lastWriteTime(std::string_view name) const {
  const std::string path = resolve(name);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (win32_path::isDevicePath(path) ||
      !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return win32_path::secondsSince1970((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
}

std::vector<std::uint8_t> HostFileSystem::readFile(std::string_view name,
                                                   std::size_t maxBytes) const {
  std::uint64_t size = 0;
  Handle file(openDiskFile(resolve(name), name, size));
  return readToEnd(size, maxBytes,
                   [&](std::span<std::uint8_t> rest) { return readInto(file.get(), rest); });
}

FileStart HostFileSystem::readFileStart(std::string_view name, std::size_t count) const {
  std::uint64_t size = 0;
  Handle file(openDiskFile(resolve(name), name, size));
  FileStart start{
      std::vector<std::uint8_t>(static_cast<std::size_t>(std::min<std::uint64_t>(count, size))),
      size};
  start.bytes.resize(readInto(file.get(), start.bytes));
  return start;
}

void HostFileSystem::replaceFile(std::string_view name, std::span<const std::uint8_t> content) {
  const std::string path = resolve(name);
  std::string temp;
  Handle file = createNewFile(win32_path::folderPart(path), kReplacementPrefix, "", temp);
  if (!file.valid()) throw FileCreateError(std::string(name));
  const bool written = writeAll(file.get(), content) && ::FlushFileBuffers(file.get());
  if (!file.close() || !written) {
    ::DeleteFileA(temp.c_str());
    throw WriteError();
  }
  if (!::MoveFileExA(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileA(temp.c_str());
    throw FileCreateError(std::string(name));
  }
}

void HostFileSystem::writeFile(std::string_view name, std::span<const std::uint8_t> content) {
  HostFileSystem::writeFilePieces(name, std::span(&content, 1));
}

void HostFileSystem::writeFilePieces(std::string_view name,
                                     std::span<const std::span<const std::uint8_t>> pieces) {
  Handle file(::CreateFileA(resolve(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileCreateError(std::string(name));
  bool written = true;
  for (auto piece : pieces) written = written && writeAll(file.get(), piece);
  if (!file.close() || !written) throw WriteError();
}

bool HostFileSystem::deleteFile(std::string_view name) {
  return ::DeleteFileA(resolve(name).c_str()) != 0;
}

std::string HostFileSystem::temporaryFileTemplate(std::string_view suffix) const {
  return win32_path::resolve(temporaryFiles_, "murivane-XXXXXX" + std::string(suffix));
}

std::string HostFileSystem::createTemporaryFile(std::string_view suffix) {
  std::string path;
  if (!createNewFile(temporaryFiles_, "murivane-", suffix, path).valid())
    throw FileCreateError(temporaryFileTemplate(suffix));
  return path;
}

std::unique_ptr<FolderSearch> HostFileSystem::startSearch(std::string_view folder,
                                                          std::string_view mask) const {
  std::string pattern = folder.empty() ? folder_ : resolve(folder);
  if (pattern.empty() || !win32_path::isSeparator(pattern.back())) pattern += separator();
  pattern += mask.empty() ? std::string_view("*") : mask;
  return std::make_unique<Win32FolderSearch>(pattern);
}

}  // namespace murivane
