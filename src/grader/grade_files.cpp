#include "grader/grade_files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <span>

#include "console/files.h"
#include "console/texts.h"

namespace grader {

namespace fs = std::filesystem;

std::error_code ReadWholeFile(const fs::path& path, std::string& bytes) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    return {errno != 0 ? errno : ENOENT, std::generic_category()};
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    return std::make_error_code(std::errc::io_error);
  }
  return {};
}

// Written as the pictures are (console/files.h): a report folder students can write into may
// hold a link or a pipe at a report's name, and it is never followed.
bool WriteFile(console::Console& console, const fs::path& path, std::string_view content) {
  console::FileFolder folder;
  std::error_code error = folder.Open(path.has_parent_path() ? path.parent_path() : fs::path("."));
  if (!error) {
    const std::string name = path.filename().string();
    const console::FileToWrite file{.name = name, .bytes = content};
    error = folder.WriteTogether(std::span(&file, 1)).error;
  }
  if (error) {
    console::ComplainWords(console, console::Text::kDotFileNotWritten,
                           {path.string(), error.message()});
    return false;
  }
  return true;
}

}  // namespace grader
