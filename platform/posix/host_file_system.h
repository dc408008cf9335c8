#pragma once

#include <string>

#include "platform/file_system.h"

namespace murivane {

// The folder for the program's temporary files: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
std::string temporaryFolder();

// The files of a POSIX host. Relative names resolve against the folder given at construction
// (the process's current folder by default); the process's own current folder is never changed.
class HostFileSystem : public FileSystem {
 public:
  HostFileSystem();
  // Temporary files go to temporaryFolder() unless another folder is given.
  explicit HostFileSystem(std::string currentFolder, std::string temporaryFiles = {});

  std::string currentFolder() const override { return folder_; }
  char separator() const override { return '/'; }
  bool fileExists(std::string_view name) const override;
  std::vector<std::uint8_t> readFile(std::string_view name, std::size_t maxBytes) const override;
  FileStart readFileStart(std::string_view name, std::size_t count) const override;
  void replaceFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFilePieces(std::string_view name,
                       std::span<const std::span<const std::uint8_t>> pieces) override;
  bool deleteFile(std::string_view name) override;
  std::string createTemporaryFile(std::string_view suffix) override;
  std::unique_ptr<FolderSearch> startSearch(std::string_view folder,
                                            std::string_view mask) const override;

  // The name as an absolute path.
  std::string resolve(std::string_view name) const;
  // The pattern temporary files are made from: "<folder>/murivane-XXXXXX<suffix>".
  std::string temporaryFileTemplate(std::string_view suffix) const;

 private:
  std::string folder_;
  std::string temporaryFiles_;
};

}  // namespace murivane
