// The calls a child makes between fork (or clone) and exec to become a run: plain system calls
// only, since the grader forks from several threads and a child made by clone has none of the C
// library's bookkeeping (its setuid would signal threads it does not have).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

namespace grader::child_calls {

// Leaves every group and becomes `uid` (with the group of the same number) for good.
inline bool BecomeUser(uid_t uid) {
  return syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, uid, uid, uid) == 0 &&
         syscall(SYS_setresuid, uid, uid, uid) == 0;
}

// Closes every descriptor from `first` on.
inline void CloseFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, first, ~0U, 0) == 0) {
    return;
  }
#endif
  struct rlimit open {};
  getrlimit(RLIMIT_NOFILE, &open);
  const rlim_t last = open.rlim_cur == RLIM_INFINITY || open.rlim_cur > (1U << 20U)
                          ? rlim_t{1U << 20U}
                          : open.rlim_cur;
  for (rlim_t fd = static_cast<rlim_t>(first); fd < last; ++fd) {
    close(static_cast<int>(fd));
  }
}

// Writes `text` (nul-terminated) into the file at `path`; false when it cannot.
inline bool WriteInto(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const auto length = static_cast<ssize_t>(std::strlen(text));
  const bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
  close(fd);
  return written;
}

// A new process, as fork makes one, in the namespaces `flags` asks for (CLONE_NEWPID,
// CLONE_NEWUSER): the system call itself, so that the child has no part of the C library's fork
// handling. The child may only make system calls.
inline pid_t CloneProcess(unsigned long flags) {
  return static_cast<pid_t>(
      syscall(SYS_clone, flags | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace grader::child_calls
