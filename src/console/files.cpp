#include "console/files.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "console/file_calls.h"

namespace console {

namespace {

using file_calls::Earlier;
using file_calls::Standing;

FileFolder::RandomSource randomSource = nullptr;
FileFolder::Pause pauseBetweenRenames = nullptr;

// How long a run waits for another to finish its renames: theirs take milliseconds.
constexpr std::chrono::milliseconds kPatience{2000};

// The folder's turn for the renames of several files, taken for as long as this lives.
class Turn {
 public:
  Turn(const HeldFolder& folder, bool wanted) : folder_(folder) {
    if (wanted) {
      error_ = file_calls::TakeTurn(folder, kPatience);
      taken_ = !error_;
    }
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn() {
    if (taken_) {
      file_calls::EndTurn(folder_);
    }
  }
  std::error_code error() const { return error_; }

 private:
  const HeldFolder& folder_;
  std::error_code error_;
  bool taken_ = false;
};

// How many fresh names are tried before giving up: each is taken only by someone who planted
// something at it, which with 36^12 names no one can do by guessing.
constexpr int kNameTries = 64;
constexpr std::size_t kRandomLetters = 12;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";  // one case: Windows

// Random bytes for the next name: from the test's source, or from a pool filled from the
// system's random source for twenty names at a time (one call instead of twenty).
void NextRandom(std::span<unsigned char, kRandomLetters> random) {
  if (randomSource != nullptr) {
    randomSource(random);
    return;
  }
  static std::array<unsigned char, kRandomLetters * 20> pool{};
  static std::size_t used = pool.size();
  if (used == pool.size()) {
    file_calls::FillRandom(pool);
    used = 0;
  }
  std::copy_n(pool.begin() + static_cast<std::ptrdiff_t>(used), kRandomLetters, random.begin());
  used += kRandomLetters;
}

// ".NAME." and twelve random letters and digits.
std::string TemporaryName(std::string_view name) {
  std::array<unsigned char, kRandomLetters> random{};
  NextRandom(random);
  std::string temporary = ".";
  temporary += name;
  temporary += '.';
  for (const unsigned char byte : random) {
    temporary += kAlphabet[byte % kAlphabet.size()];
  }
  return temporary;
}

// Writes `bytes` into a file created under a fresh temporary name for `name`, whose name it
// leaves in `temporary`.
std::error_code WriteTemporary(const HeldFolder& folder, std::string_view name,
                               std::string_view bytes, const Earlier& earlier,
                               std::string& temporary) {
  std::error_code error;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    temporary = TemporaryName(name);
    error = file_calls::CreateAndWrite(folder, temporary, bytes, earlier);
    if (error != std::errc::file_exists) {
      break;
    }
  }
  if (error) {
    temporary.clear();
  }
  return error;
}

// Gives the file at `name` a second, temporary name in `backup`, from which it can be put back;
// leaves `backup` empty when nothing stands at `name` or the file system has no hard links.
void KeepEarlier(const HeldFolder& folder, const std::string& name, std::string& backup) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    backup = TemporaryName(name);
    const std::error_code error = file_calls::Link(folder, name, backup);
    if (!error) {
      return;
    }
    if (error != std::errc::file_exists) {
      break;
    }
  }
  backup.clear();
}

}  // namespace

FileFolder::~FileFolder() {
  file_calls::CloseFolder(folder_);
}

std::error_code FileFolder::Open(const std::filesystem::path& directory) {
  file_calls::CloseFolder(folder_);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!error) {
    error = file_calls::OpenFolder(directory, folder_);
  }
  if (error) {
    return error;
  }
  // Whether files can be made there is only known by making one.
  std::string probe;
  error = WriteTemporary(folder_, "graph-demo", "", Earlier{}, probe);
  if (error) {
    file_calls::CloseFolder(folder_);
    return error;
  }
  file_calls::Remove(folder_, probe);
  return {};
}

bool FileFolder::open() const {
  return folder_.handle != -1;
}

void FileFolder::SetRandomSourceForTesting(RandomSource source) {
  randomSource = source;
}

void FileFolder::SetPauseBetweenRenamesForTesting(Pause pause) {
  pauseBetweenRenames = pause;
}

FilesWritten FileFolder::WriteTogether(std::span<const FileToWrite> files) {
  const std::size_t count = files.size();
  std::vector<std::string> names(files.size());
  std::vector<Earlier> earlier(count);
  std::vector<std::string> temporaries(count);
  std::vector<std::string> backups(count);
  // Removes what is left of the temporary files and of the second names.
  const auto cleanUp = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (!temporaries[i].empty()) {
        file_calls::Remove(folder_, temporaries[i]);
      }
      if (!backups[i].empty()) {
        file_calls::Remove(folder_, backups[i]);
      }
    }
  };
  // Takes back what was done before file `failed` could not be written: the `renamed` files
  // renamed so far are put back as they were (a file that did not exist is removed again).
  const auto fail = [&](std::size_t failed, std::size_t renamed, std::error_code error) {
    for (std::size_t i = 0; i < renamed; ++i) {
      if (!backups[i].empty()) {
        if (!file_calls::Rename(folder_, backups[i], names[i])) {
          backups[i].clear();
        }
      } else if (earlier[i].standing == Standing::kNothing) {
        file_calls::Remove(folder_, names[i]);
      }
    }
    cleanUp();
    return FilesWritten{.failed = failed, .error = error, .unlocked = {}};
  };
  if (!open()) {
    return fail(0, 0, std::make_error_code(std::errc::bad_file_descriptor));
  }

  // Every file complete under its temporary name before any is renamed.
  for (std::size_t i = 0; i < count; ++i) {
    names[i] = files[i].name;
    std::error_code error = file_calls::LookAt(folder_, names[i], earlier[i]);
    if (!error && earlier[i].standing == Standing::kDirectory) {
      error = std::make_error_code(std::errc::is_a_directory);  // no rename could replace it
    }
    if (!error) {
      error = WriteTemporary(folder_, files[i].name, files[i].bytes, earlier[i], temporaries[i]);
    }
    if (error) {
      return fail(i, 0, error);
    }
  }
  // From here to the last rename, other runs that write several files into this folder wait.
  const Turn turn(folder_, count > 1);
  // A rename can still fail (a file of another user in a folder with the sticky bit, say); the
  // files renamed before it are then put back from a second name kept for each (of what is the
  // process's own: only that second name can surely be removed again). The last needs none:
  // when it fails, it has replaced nothing.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (earlier[i].standing != Standing::kNothing && earlier[i].ours) {
      KeepEarlier(folder_, names[i], backups[i]);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && pauseBetweenRenames != nullptr) {
      pauseBetweenRenames();
    }
    const std::error_code error = file_calls::Rename(folder_, temporaries[i], names[i]);
    if (error) {
      FilesWritten failed = fail(i, i, error);
      failed.unlocked = turn.error();
      return failed;
    }
    temporaries[i].clear();
  }
  cleanUp();
  return FilesWritten{.failed = count, .error = {}, .unlocked = turn.error()};
}

}  // namespace console
