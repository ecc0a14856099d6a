// The files the grader reads and writes beside the terminal: whole files read at once, and
// reports, results and feedback written whole or not at all, never through a link or a pipe
// someone planted at their name (console/files.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"

namespace grader {

// Reads the whole of `path` into `bytes`; the system's reason when it cannot (a folder is not
// read as an empty file).
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Writes `content` as the whole of `path`, as --dot writes its pictures; a name held by a folder or
// by another user's file in a sticky folder gets the next free name ("-2", ...), said on standard
// error. False when it cannot be written, after a line naming the file and why.
bool WriteFile(console::Console& console, const std::filesystem::path& path,
               std::string_view content);

}  // namespace grader
