#pragma once

#include <string>

#include "core/file_system.h"

namespace murivane {

// The files of the host the program is built for: hostfs/posix/ or hostfs/win32/, chosen by
// the build. Relative names resolve against the folder given at construction (the process's
// current folder by default); the process's own current folder is never changed. Only plain
// files are read: a name that is a folder, a pipe or a device fails as a file that cannot be
// opened, without waiting.
class HostFileSystem : public FileSystem {
 public:
  HostFileSystem();
  // Temporary files go to the user's temporary folder (the host's rule) unless another folder
  // is given.
  explicit HostFileSystem(std::string currentFolder, std::string temporaryFiles = {});

  std::string currentFolder() const override { return folder_; }
  char separator() const override;
  bool fileExists(std::string_view name) const override;
  std::optional<std::int64_t> lastWriteTime(std::string_view name) const override;
  std::vector<std::uint8_t> readFile(std::string_view name, std::size_t maxBytes) const override;
  std::unique_ptr<FileReader> openFile(std::string_view name) const override;
  void replaceFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFile(std::string_view name, std::span<const std::uint8_t> content) override;
  void writeFilePieces(std::string_view name,
                       std::span<const std::span<const std::uint8_t>> pieces) override;
  std::unique_ptr<FileWriter> createFile(std::string_view name) override;
  std::unique_ptr<FileWriter> createReplacement(std::string_view name) override;
  bool deleteFile(std::string_view name) override;
  std::string createTemporaryFile(std::string_view suffix) override;
  std::unique_ptr<FolderSearch> startSearch(std::string_view folder,
                                            std::string_view mask) const override;

  // The name as an absolute path.
  std::string resolve(std::string_view name) const;
  // The pattern temporary files are made from: "<folder><separator>murivane-XXXXXX<suffix>",
  // the X standing for the unique part.
  std::string temporaryFileTemplate(std::string_view suffix) const;

 private:
  std::string folder_;
  std::string temporaryFiles_;
};

}  // namespace murivane
