#include "console/files.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace console {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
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
  error = WriteWholeFile(probe, "");
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return error;
}

std::error_code WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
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

}  // namespace console
