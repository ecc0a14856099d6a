// Files the program writes beside the dialogue (the pictures of --dot and the steps of --steps),
// written so that no one else who can write in their folder can redirect, tear or hang them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace console {

// One file to write: its name in the folder and its whole content.
struct FileToWrite {
  std::string_view name;
  std::string_view bytes;
};

// What came of writing files together: no error, or the file that could not be written (its
// index among those given) and the system's reason.
struct FilesWritten {
  std::size_t failed = 0;
  std::error_code error;
  // Why the files were written without taking turns with other runs (see WriteTogether); no
  // error when they took turns, or when there was only one file.
  std::error_code unlocked;
};

// The folder as the platform holds it: a descriptor and the process's umask when it was opened
// (POSIX), or a HANDLE and the path the system resolved it to (Windows); and what runs writing
// into the same folder take turns by (POSIX: the folder's descriptor, when it could be opened for
// reading; Windows: a mutex named after the folder), or why there is none.
struct HeldFolder {
  std::intptr_t handle = -1;
  unsigned umask = 0;
  std::filesystem::path path;
  std::intptr_t turns = -1;
  std::error_code noTurns;
};

// A folder the program writes files into, held open from Open on: every file is created and
// renamed in the folder that was opened, whatever later becomes of its name (on Windows its name
// cannot be taken from it while it is held).
//
// Each file is first written under a fresh name that no one can guess (".NAME." and twelve
// random letters and digits), created only if nothing at all stands at that name, so that a link,
// a pipe or a folder planted there is never followed, opened or reused; only a complete file is
// then renamed over NAME, replacing whatever stood there (a link itself, not what it points to).
// A new file gets what the process's umask allows of read and write for all; a file that replaces
// an earlier one of the user's own, with no other name, keeps the earlier one's permission bits
// (POSIX). A run that ends normally leaves no temporary file behind; two runs writing into one
// folder at once leave each file whole, as one of them wrote it, and each set of files written
// together as one of them wrote it (they take turns for the moment of the renames).
class FileFolder {
 public:
  FileFolder() = default;
  FileFolder(const FileFolder&) = delete;
  FileFolder& operator=(const FileFolder&) = delete;
  ~FileFolder();

  // Creates `directory` and its missing parents, opens it, and checks that a file can be made in
  // it (by making one under a fresh name and removing it at once). Returns the system's reason
  // when any of that fails, else no error.
  std::error_code Open(const std::filesystem::path& directory);

  // Whether Open succeeded.
  bool open() const;

  // Writes each of `files` as the whole content of its name in the folder, all of them or none:
  // each is written under a temporary name first, and they are renamed over their names only
  // once all are complete. When one cannot be written, or renamed, the files at their names are
  // as they were (those renamed before it put back; only an earlier file of another user, or
  // one on a file system without hard links, may stay replaced), nothing else is left in the
  // folder, and the result names it and the reason.
  //
  // Several files are renamed while no other run renames files in the same folder (runs take
  // turns by an advisory lock): so each set on disk comes whole from one run. When the turn
  // cannot be had (a folder that may not be read, or another run that holds it for over two
  // seconds) they are written all the same, and `unlocked` says why.
  FilesWritten WriteTogether(std::span<const FileToWrite> files);

  // For tests: the random bytes temporary names are made from come from `source` (nullptr: the
  // system's random source), so that a test can plant things at the names the program will try.
  using RandomSource = void (*)(std::span<unsigned char> bytes);
  static void SetRandomSourceForTesting(RandomSource source);

  // For tests: `pause` is called between two renames of WriteTogether (nullptr: nothing), so
  // that a test can hold one run there while another writes.
  using Pause = void (*)();
  static void SetPauseBetweenRenamesForTesting(Pause pause);

 private:
  HeldFolder folder_;
};

}  // namespace console
