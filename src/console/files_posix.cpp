// POSIX (Linux, macOS, and the browser's in-memory file system under Emscripten): every call is
// made relative to the held folder's descriptor, and none follows a link at the name it is given.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "console/file_calls.h"

#if defined(__APPLE__)
#include <sys/random.h>  // getentropy
#endif

namespace console::file_calls {

namespace {

std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
constexpr int kHoldOnly = O_PATH;
#else
constexpr int kHoldOnly = O_RDONLY;
#endif

int Descriptor(const HeldFolder& folder) {
  return static_cast<int>(folder.handle);
}

// Moves a descriptor the system gave in the place of a closed standard stream (0, 1 or 2) above
// them, so that the dialogue or a complaint written to that stream can never land in a file of
// the program's own. Returns the descriptor to use, or -1 (errno set).
int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) {
    return fd;
  }
  const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
  const int saved = errno;
  close(fd);
  if (moved >= 0) {
    fcntl(moved, F_SETFD, FD_CLOEXEC);
  }
  errno = saved;
  return moved;
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return put < 0 ? LastError() : std::make_error_code(std::errc::io_error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

// Whether the regular file at `name` is the user's own in every sense, so that the file that
// replaces it may take over its permission bits (left in `permissions`): owned by `self` and known
// by this one name alone. A second name (a hard link someone planted to one of the user's files,
// mode 666 say) would otherwise decide who may change the new file. Checked on the file itself,
// opened without following a link, never on a name that could change in between.
bool OwnAndAlone(const HeldFolder& folder, const std::string& name, uid_t self,
                 unsigned& permissions) {
  const int fd = openat(Descriptor(folder), name.c_str(),
                        kHoldOnly | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat status {};
  const bool alone = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == self &&
                     status.st_nlink == 1;
  close(fd);
  permissions = alone ? status.st_mode & 0777U : 0;
  return alone;
}

}  // namespace

std::error_code OpenFolder(const std::filesystem::path& directory, HeldFolder& folder) {
  // O_DIRECTORY refuses anything but a folder before opening it: a pipe there cannot block. The
  // folder is held only to make files in it, never read: where the system can (O_PATH), one the
  // user may write in but not list (a hand-in box) will do.
  // Opened for reading where the user may, so that runs writing into it can take turns by a
  // lock on it (flock needs more than O_PATH).
  constexpr int kFolder = O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
  int fd = AboveStandardStreams(open(directory.c_str(), O_RDONLY | kFolder));
  folder.turns = fd;
  folder.noTurns = {};
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    folder.noTurns = LastError();
    fd = AboveStandardStreams(open(directory.c_str(), kHoldOnly | kFolder));
  }
  if (fd < 0) {
    return LastError();
  }
  folder.handle = fd;
  // Read once, for every file made in the folder (reading it means setting it and back).
  folder.umask = umask(0);
  umask(folder.umask);
  return {};
}

void CloseFolder(HeldFolder& folder) {
  if (folder.handle != -1) {
    close(Descriptor(folder));
    folder.handle = -1;
    folder.turns = -1;
  }
}

std::error_code TakeTurn(const HeldFolder& folder, std::chrono::milliseconds patience) {
  if (folder.turns == -1) {
    return folder.noTurns ? folder.noTurns : std::make_error_code(std::errc::bad_file_descriptor);
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (flock(static_cast<int>(folder.turns), LOCK_EX | LOCK_NB) == 0) {
      return {};
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return LastError();
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::make_error_code(std::errc::timed_out);
    }
    constexpr timespec kPause = {.tv_sec = 0, .tv_nsec = 5'000'000};
    nanosleep(&kPause, nullptr);
  }
}

void EndTurn(const HeldFolder& folder) {
  flock(static_cast<int>(folder.turns), LOCK_UN);
}

std::error_code LookAt(const HeldFolder& folder, const std::string& name, Earlier& earlier) {
  struct stat status {};
  earlier = Earlier{};
  if (fstatat(Descriptor(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? std::error_code{} : LastError();
  }
  static const uid_t self = geteuid();
  if (S_ISREG(status.st_mode)) {
    earlier.standing = Standing::kFile;
    earlier.handsOnPermissions = OwnAndAlone(folder, name, self, earlier.permissions);
  } else {
    earlier.standing = S_ISDIR(status.st_mode) ? Standing::kDirectory : Standing::kOther;
  }
  earlier.ours = status.st_uid == self || self == 0;
  return {};
}

std::error_code CreateAndWrite(const HeldFolder& folder, const std::string& name,
                               std::string_view bytes, const Earlier& earlier) {
  // O_EXCL: only a name at which nothing at all stands, not even a link (which is not followed);
  // O_NONBLOCK as well, so that nothing this opens could ever wait.
  const bool replaces = earlier.standing == Standing::kFile && earlier.handsOnPermissions;
  // A file that replaces one of the user's own is never more open than it, not even for a moment.
  const mode_t mode = replaces ? earlier.permissions : 0666U;
  const int created =
      openat(Descriptor(folder), name.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (created < 0) {
    return LastError();
  }
  const int fd = AboveStandardStreams(created);
  std::error_code error = fd < 0 ? LastError() : WriteAll(fd, bytes);
  if (!error && replaces && (mode & ~folder.umask) != mode) {
    // The earlier file's bits exactly, where the umask took some; a file system without them
    // keeps its own.
    fchmod(fd, earlier.permissions);
  }
  if (fd >= 0 && close(fd) != 0 && !error) {
    error = LastError();
  }
  if (error) {
    unlinkat(Descriptor(folder), name.c_str(), 0);
  }
  return error;
}

std::error_code Rename(const HeldFolder& folder, const std::string& from, const std::string& to) {
  if (renameat(Descriptor(folder), from.c_str(), Descriptor(folder), to.c_str()) != 0) {
    return LastError();
  }
  return {};
}

std::error_code Link(const HeldFolder& folder, const std::string& from, const std::string& to) {
  if (linkat(Descriptor(folder), from.c_str(), Descriptor(folder), to.c_str(), 0) != 0) {
    return LastError();
  }
  return {};
}

void Remove(const HeldFolder& folder, const std::string& name) {
  unlinkat(Descriptor(folder), name.c_str(), 0);
}

void FillRandom(std::span<unsigned char> bytes) {
  if (getentropy(bytes.data(), bytes.size()) == 0) {
    return;
  }
  // No random source: names from the clock and the process, still unique to this run; O_EXCL
  // keeps them safe, only no longer unpredictable.
  static unsigned long long state = 0;
  state +=
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(getpid()) << 32U);
  for (unsigned char& byte : bytes) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    byte = static_cast<unsigned char>(state >> 56U);
  }
}

}  // namespace console::file_calls
