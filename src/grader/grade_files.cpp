#include "grader/grade_files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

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

namespace {

// `name` numbered: "class.csv" as "class-2.csv".
std::string Numbered(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

}  // namespace

// Written as the pictures are (console/files.h): a report folder students can write into may
// hold a link or a pipe at a report's name, and it is never followed. A name held by a folder,
// or in a folder with the sticky bit by another user's file, is left as it is: the file goes
// under the next free name ("-2", "-3", ...), which a line on standard error says.
bool WriteFile(console::Console& console, const fs::path& path, std::string_view content) {
  console::FileFolder folder;
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error = folder.Open(directory);
  const std::string name = path.filename().string();
  for (int number = 1; folder.open() && number <= 100; ++number) {
    const std::string tried = number == 1 ? name : Numbered(name, number);
    const console::FileToWrite file{.name = tried, .bytes = content};
    error = folder.WriteTogether(std::span(&file, 1)).error;
    if (!error) {
      if (number > 1) {
        console::ComplainWords(console, console::Text::kGradeFileWrittenElsewhere,
                               {path.string(), (directory / tried).string()});
      }
      return true;
    }
    if (error != std::errc::is_a_directory && error != std::errc::operation_not_permitted) {
      break;
    }
  }
  console::ComplainWords(console, console::Text::kDotFileNotWritten,
                         {path.string(), error.message()});
  return false;
}

}  // namespace grader
