// Runs a command several times with standard input from a file and standard output to a file,
// and prints the fastest wall time and the largest peak resident memory. The output file is
// emptied before each run starts, outside the time taken: dropping the pages an earlier run
// wrote takes time of its own, which is no part of the command's work.
//
//   measure RUNS INPUT OUTPUT COMMAND [ARGS...]   prints "<milliseconds> <peak KiB>"
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: measure RUNS INPUT OUTPUT COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  double bestMs = 1e300;
  long peakKiB = 0;
  for (int run = 0; run < runs; ++run) {
    const int emptied = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (emptied < 0 || close(emptied) != 0) {
      std::perror(argv[3]);
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int in = open(argv[2], O_RDONLY);
      const int out = open(argv[3], O_WRONLY);
      if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
        _exit(125);
      }
      execvp(argv[4], argv + 4);
      _exit(126);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
      std::perror("measure");
      return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      std::fprintf(stderr, "measure: %s ended with status %d\n", argv[4], status);
      return 1;
    }
    bestMs = std::min(bestMs, ms);
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
  }
  std::printf("%.1f %ld\n", bestMs, peakKiB);
  return 0;
}
