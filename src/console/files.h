// Files the program writes beside the dialogue (the pictures of --dot).
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace console {

// Creates `directory` and any missing parents, and checks that a file can be written in it.
// Returns the system's reason when either fails, else no error.
std::error_code PrepareDirectory(const std::filesystem::path& directory);

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name
// only once all of them are written. Returns the system's reason when that fails; the file at
// `path` is then as it was, and nothing else is left in its folder.
std::error_code WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace console
