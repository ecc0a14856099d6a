#include "console/files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace console {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Creates or empties the file at `path` and writes `bytes` into it.
std::error_code WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
  if (file == nullptr) {
    return LastError();
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    return LastError();
  }
  errno = 0;
  if (std::fclose(file.release()) != 0) {
    return LastError();
  }
  return {};
}

}  // namespace

std::error_code PrepareDirectory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    return error;
  }
  if (!std::filesystem::is_directory(directory, error)) {
    return error ? error : std::make_error_code(std::errc::not_a_directory);
  }
  // Whether files can be made there is only known by making one.
  const std::filesystem::path probe = directory / ".graph-demo-probe";
  error = WriteFile(probe, "");
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return error;
}

std::error_code WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // The bytes go to a hidden file beside the final name first, which only a complete write
  // renames over it: a full disk or a folder gone read-only leaves no partial file behind, and
  // an earlier file of that name as it was.
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name.append(".part");
  const std::filesystem::path partial = path.parent_path() / name;
  std::error_code error = WriteFile(partial, bytes);
  if (!error) {
    std::filesystem::rename(partial, path, error);
  }
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
  }
  return error;
}

}  // namespace console
