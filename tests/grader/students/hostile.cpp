// Students' programs that attack the grader's containment (tests/grader/hostile_test.cpp), one
// per define. Each attacks on the course's first session only (its input begins "2", "4 4"), so
// that the grading stays short, and prints nothing:
//   HOPPER     leaves its session, then forks again and again, each copy ending as soon as its
//              child has started, for a minute
//   FORK_BOMB  starts processes that wait until it may start no more; says on standard error how
//              many it started ("forked N")
//   MEMORY     three processes holding MEMORY_MIB MiB each at once, then ends
//   DISK       writes 40 files of 1 MiB into its working folder, as many as it may; says on
//              standard error how many bytes went in ("wrote N")
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool FirstSession() {
  std::string key;
  std::string counts;
  std::getline(std::cin, key);
  std::getline(std::cin, counts);
  for (std::string rest; std::getline(std::cin, rest);) {
  }
  return key == "2" && counts == "4 4";
}

}  // namespace

int main() {
  if (!FirstSession()) {
    return 0;
  }
#if defined(HOPPER)
  if (fork() == 0) {
    setsid();
    for (int hop = 0; hop < 30000; ++hop) {
      if (fork() != 0) {
        _exit(0);
      }
      usleep(2000);
    }
    _exit(0);
  }
#elif defined(FORK_BOMB)
  int started = 0;
  while (started < 5000) {
    const pid_t child = fork();
    if (child == 0) {
      pause();
      _exit(0);
    }
    if (child < 0) {
      break;
    }
    ++started;
  }
  std::fprintf(stderr, "forked %d\n", started);
#elif defined(MEMORY)
  std::vector<pid_t> children;
  for (int k = 0; k < 3; ++k) {
    const pid_t child = fork();
    if (child == 0) {
      const std::size_t size = std::size_t{MEMORY_MIB} << 20U;
      // Every page written through a volatile pointer, so that none of it is optimised away.
      volatile char* held = static_cast<char*>(std::malloc(size));
      if (held == nullptr) {
        _exit(1);
      }
      for (std::size_t at = 0; at < size; at += 4096) {
        held[at] = 1;
      }
      usleep(300000);  // all three hold theirs at once
      _exit(held[size - 4096] == 1 ? 0 : 2);
    }
    children.push_back(child);
  }
  int failed = 0;
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "children failed %d\n", failed);
#elif defined(DISK)
  std::vector<char> mebibyte(std::size_t{1} << 20U, 'x');
  signal(SIGXFSZ, SIG_IGN);
  long long wrote = 0;
  for (int file = 0; file < 40; ++file) {
    const std::string name = "file-" + std::to_string(file);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ssize_t put = fd < 0 ? -1 : write(fd, mebibyte.data(), mebibyte.size());
    if (put > 0) {
      wrote += put;
    }
    if (fd >= 0) {
      close(fd);
    }
    if (put != static_cast<ssize_t>(mebibyte.size())) {
      break;
    }
  }
  std::fprintf(stderr, "wrote %lld\n", wrote);
#endif
  return 0;
}
