#pragma once

#include <set>
#include <string>

#include "hostfs/host_file_system.h"

namespace murivane {

// Real files in a test's folder, with the failures a test cannot make as root: a file that
// exists but cannot be read, a file that cannot be created, no room for temporary files.
class FakeFileSystem : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;

  void failReading(std::string name) { unreadable_.insert(std::move(name)); }
  void failCreating(std::string name) { uncreatable_.insert(std::move(name)); }
  void failTemporaryFiles(bool fail) { failTemporaryFiles_ = fail; }

  std::vector<std::uint8_t> readFile(std::string_view name, std::size_t maxBytes) const override;
  std::unique_ptr<FileReader> openFile(std::string_view name) const override;
  void replaceFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFilePieces(std::string_view name,
                       std::span<const std::span<const std::uint8_t>> pieces) override;
  std::unique_ptr<FileWriter> createFile(std::string_view name) override;
  std::string createTemporaryFile(std::string_view suffix) override;
  std::unique_ptr<FolderSearch> startSearch(std::string_view folder,
                                            std::string_view mask) const override;
  // How many folder searches were started so far.
  int searches() const { return searches_; }

 private:
  mutable int searches_ = 0;
  std::set<std::string, std::less<>> unreadable_;
  std::set<std::string, std::less<>> uncreatable_;
  bool failTemporaryFiles_ = false;
};

}  // namespace murivane
