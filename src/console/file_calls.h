// The few file-system calls FileFolder (files.h) is made of, one implementation per platform:
// files_posix.cpp (Linux, macOS and the browser's in-memory file system) and files_windows.cpp.
// Every name is a plain file name in the held folder, never a path.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "console/files.h"

namespace console::file_calls {

// What stands at a name, the name itself looked at (a link is not followed).
enum class Standing : std::uint8_t { kNothing, kFile, kDirectory, kOther };

struct Earlier {
  Standing standing = Standing::kNothing;
  // Of a kFile of the process's own user known by that one name alone, POSIX: its permission
  // bits (0777 & st_mode), which the file that replaces it takes over. A file another user left
  // there, or one with a second name (a hard link anyone may have planted), hands on nothing, so
  // that no one else can decide who may read or change the new one.
  bool handsOnPermissions = false;
  unsigned permissions = 0;
  // The process may remove a second name of it again, even in a folder with the sticky bit: it
  // belongs to the process's user, or the process is root (always so on Windows).
  bool ours = false;
};

// Opens the existing folder `directory` (following links on the way, as the user named it) and
// holds it. Returns the system's reason when it cannot.
std::error_code OpenFolder(const std::filesystem::path& directory, HeldFolder& folder);

// Lets the folder go.
void CloseFolder(HeldFolder& folder);

// Waits for the folder's turn (see HeldFolder::turns) for at most `patience`; no error once it
// is this run's, else why not. Every TakeTurn without an error is followed by one EndTurn.
std::error_code TakeTurn(const HeldFolder& folder, std::chrono::milliseconds patience);
void EndTurn(const HeldFolder& folder);

// Finds what stands at `name`. No error when nothing does (kNothing).
std::error_code LookAt(const HeldFolder& folder, const std::string& name, Earlier& earlier);

// Creates a file at `name` only if nothing at all stands there (else std::errc::file_exists,
// with nothing touched), writes `bytes` into it and closes it. Its permissions are what the umask
// allows of read and write for all, or those of `earlier` when it hands them on. When the writing
// fails, the file is removed again.
std::error_code CreateAndWrite(const HeldFolder& folder, const std::string& name,
                               std::string_view bytes, const Earlier& earlier);

// Renames `from` to `to`, replacing whatever stands at `to` (a link itself).
std::error_code Rename(const HeldFolder& folder, const std::string& from, const std::string& to);

// Makes `to` a second name of what stands at `from` (a hard link; a link itself, not its target);
// std::errc::file_exists when something stands at `to`.
std::error_code Link(const HeldFolder& folder, const std::string& from, const std::string& to);

// Removes the name `name` (a file or a link, never a folder); what it cannot remove stays.
void Remove(const HeldFolder& folder, const std::string& name);

// Fills `bytes` from the system's random source (as unpredictable as it can).
void FillRandom(std::span<unsigned char> bytes);

}  // namespace console::file_calls
