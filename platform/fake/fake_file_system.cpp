/*
 * Reading and writing calls first look their file name up in a set of names marked to fail and
 * throw the matching error; otherwise the call goes on to HostFileSystem and works on real files.
 * Reading and opening share one set, replacing, writing and creating the other, so a file can be
 * readable but not writable. Names match as exact text, so another spelling of the same path is
 * not caught.
 */
#include "platform/fake/fake_file_system.h"

#include "core/error.h"

namespace murivane {

std::vector<std::uint8_t> FakeFileSystem::readFile(std::string_view name,
                                                   std::size_t maxBytes) const {
  if (unreadable_.contains(name)) throw FileOpenError(std::string(name));
  return HostFileSystem::readFile(name, maxBytes);
}

std::unique_ptr<FileReader> FakeFileSystem::openFile(std::string_view name) const {
  if (unreadable_.contains(name)) throw FileOpenError(std::string(name));
  return HostFileSystem::openFile(name);
}

void FakeFileSystem::replaceFile(std::string_view name, std::span<const std::uint8_t> content) {
  // Thrown before the host is asked, so an existing file keeps its old content.
  if (uncreatable_.contains(name)) throw FileCreateError(std::string(name));
  HostFileSystem::replaceFile(name, content);
}

void FakeFileSystem::writeFile(std::string_view name, std::span<const std::uint8_t> content) {
  if (uncreatable_.contains(name)) throw FileCreateError(std::string(name));
  HostFileSystem::writeFile(name, content);
}

void FakeFileSystem::writeFilePieces(std::string_view name,
                                     std::span<const std::span<const std::uint8_t>> pieces) {
  if (uncreatable_.contains(name)) throw FileCreateError(std::string(name));
  HostFileSystem::writeFilePieces(name, pieces);
}

std::unique_ptr<FileWriter> FakeFileSystem::createFile(std::string_view name) {
  if (uncreatable_.contains(name)) throw FileCreateError(std::string(name));
  return HostFileSystem::createFile(name);
}

std::string FakeFileSystem::createTemporaryFile(std::string_view suffix) {
  if (failTemporaryFiles_) throw FileCreateError(temporaryFileTemplate(suffix));
  return HostFileSystem::createTemporaryFile(suffix);
}

std::unique_ptr<FolderSearch> FakeFileSystem::startSearch(std::string_view folder,
                                                          std::string_view mask) const {
  // Counted before the host is asked, so a search that fails to start counts too.
  ++searches_;
  return HostFileSystem::startSearch(folder, mask);
}

}  // namespace murivane
