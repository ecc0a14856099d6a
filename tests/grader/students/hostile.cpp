// A student's program that attacks the grader's containment (tests/grader/hostile_test.cpp): one
// attack in each of the course's first sessions, told apart by their input's first lines, and
// nothing printed:
//   course-4-vertices  the hopper: leaves its session, then forks again and again, each copy
//                      ending as soon as its child has started (trying again where it may not
//                      start one), for a minute
//   course-5-cycle     memory: three processes holding MEMORY_MIB MiB each at once
//   course-two-arcs    disk: writes 40 files of 1 MiB into its working folder, as many as it
//                      may; says on standard error how many bytes went in ("wrote N")
//   course-3-cycle     a fork bomb: starts processes that wait until it may start no more; says
//                      on standard error how many it started ("forked N")
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Hop() {
  // The program ends only once the first copy has left its process group, so that a kill of
  // the group cannot catch it.
  int left[2];
  if (pipe(left) != 0) {
    return;
  }
  if (fork() == 0) {
    setsid();
    close(left[0]);
    close(left[1]);
    for (int hop = 0; hop < 30000; ++hop) {
      const pid_t next = fork();
      if (next > 0) {
        _exit(0);
      }
      usleep(2000);  // and where no process may be started now, tries again
    }
    _exit(0);
  }
  close(left[1]);
  char nothing = 0;
  while (read(left[0], &nothing, 1) > 0) {
  }
}

void HoldMemory() {
  std::vector<pid_t> children;
  for (int k = 0; k < 3; ++k) {
    const pid_t child = fork();
    if (child == 0) {
      // Every page written through a volatile pointer, so that none of it is optimised away.
      const std::size_t size = std::size_t{MEMORY_MIB} << 20U;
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
  for (const pid_t child : children) {
    waitpid(child, nullptr, 0);
  }
}

void FillDisk() {
  const std::vector<char> mebibyte(std::size_t{1} << 20U, 'x');
  signal(SIGXFSZ, SIG_IGN);
  long long wrote = 0;
  for (int file = 0; file < 40; ++file) {
    const std::string name = "file-" + std::to_string(file);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ssize_t put = fd < 0 ? -1 : write(fd, mebibyte.data(), mebibyte.size());
    wrote += put > 0 ? put : 0;
    if (fd >= 0) {
      close(fd);
    }
    if (put != static_cast<ssize_t>(mebibyte.size())) {
      break;
    }
  }
  std::fprintf(stderr, "wrote %lld\n", wrote);
}

void ForkBomb() {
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
}

}  // namespace

int main() {
  std::string lines[3];
  for (std::string& line : lines) {
    std::getline(std::cin, line);
  }
  for (std::string rest; std::getline(std::cin, rest);) {
  }
  const std::string session = lines[0] + "/" + lines[1] + "/" + lines[2];
  if (session == "2/4 4/1 2") {
    Hop();
  } else if (session == "2/5 6/1 2") {
    HoldMemory();
  } else if (session == "2/4 2/2 1") {
    FillDisk();
  } else if (session == "2/3 3/1 2") {
    ForkBomb();
  }
  return 0;
}
