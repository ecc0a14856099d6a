// Linux and other POSIX systems: fork and exec into a process group of its own, pipes read with
// poll, setrlimit, and bwrap where installed. Everything the child needs is prepared before the
// fork, so that the child only calls async-signal-safe functions (the grader forks from
// several threads).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "grader/child/child.h"
#include "grader/child/run_registry.h"

namespace grader {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Close() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// A fresh empty folder under the temporary folder, removed with all it holds.
class WorkingFolder {
 public:
  WorkingFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "graph-demo-grade-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  ~WorkingFolder() {
    if (path_.empty()) {
      return;
    }
    std::error_code error;
    if (std::filesystem::remove_all(path_, error) == static_cast<std::uintmax_t>(-1)) {
      // A folder the program made unwritable: opened up again, then removed.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(
               path_, std::filesystem::directory_options::skip_permission_denied, error)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
      }
      std::filesystem::remove_all(path_, error);
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void SetLimit(int resource, rlim_t value) {
  struct rlimit limit {};
  limit.rlim_cur = value;
  limit.rlim_max = value;
  setrlimit(resource, &limit);
}

// The command and environment the child execs, built before the fork.
struct Command {
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
  void Seal() {
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
  }
};

Command MakeCommand(const std::filesystem::path& program, const std::filesystem::path& folder,
                    const std::filesystem::path& sandbox) {
  Command command;
  if (!sandbox.empty()) {
    // No network, the system read-only, a private /tmp holding only the working folder, no
    // home; the program itself bound read-only where it lies (it may lie in a home).
    command.args = {sandbox.string(),
                    "--unshare-all",
                    "--die-with-parent",
                    "--new-session",
                    "--ro-bind",
                    "/",
                    "/",
                    "--dev",
                    "/dev",
                    "--proc",
                    "/proc",
                    "--tmpfs",
                    "/tmp",
                    "--tmpfs",
                    "/home",
                    "--tmpfs",
                    "/root",
                    "--tmpfs",
                    "/run",
                    "--ro-bind",
                    program.string(),
                    program.string(),
                    "--bind",
                    folder.string(),
                    folder.string(),
                    "--chdir",
                    folder.string(),
                    "--",
                    program.string()};
  } else {
    command.args = {program.string()};
  }
  command.environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + folder.string(),
                         "TMPDIR=" + folder.string(), "LANG=C", "LC_ALL=C"};
  command.Seal();
  return command;
}

[[noreturn]] void ExecChild(const Command& command, const std::filesystem::path& folder,
                            const ChildLimits& limits, int in, int out, int err) {
  setpgid(0, 0);
  // The signals the grader holds back (StopRunsOnSignals) are the program's own again.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
      chdir(folder.c_str()) != 0) {
    _exit(127);
  }
  signal(SIGPIPE, SIG_DFL);
  const auto cpuSeconds = static_cast<rlim_t>(limits.wallMilliseconds) / 1000 + 2;
  SetLimit(RLIMIT_CPU, cpuSeconds);
  SetLimit(RLIMIT_AS, limits.memoryBytes);
  SetLimit(RLIMIT_FSIZE, limits.fileBytes);
  SetLimit(RLIMIT_CORE, 0);
  if (limits.processes > 0) {
    SetLimit(RLIMIT_NPROC, limits.processes);
  }
  execve(command.argv[0], command.argv.data(), command.envp.data());
  _exit(127);
}

int OpenProcessHandle(pid_t pid) {
#if defined(__linux__) && defined(SYS_pidfd_open)
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Appends what `fd` holds now to `into` (beyond `keep` bytes it counts but drops); false at its
// end.
bool Drain(int fd, std::string& into, std::size_t keep, std::size_t& total) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
      if (into.size() < keep) {
        into.append(buffer, std::min(static_cast<std::size_t>(got), keep - into.size()));
      }
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Standard output's two ends (reading, writing), close-on-exec: a pipe, or with `terminal` a
// pseudo-terminal in raw mode (nothing echoed, no CR added), read at its master.
bool OpenOutput(bool terminal, int ends[2]) {
  if (!terminal) {
    return pipe2(ends, O_CLOEXEC) == 0;
  }
  Descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char name[128] = {};
  bool named = false;
  if (master.get() >= 0 && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0) {
#ifdef __linux__
    named = ptsname_r(master.get(), name, sizeof name) == 0;
#else
    static std::mutex naming;  // ptsname's answer is shared
    const std::lock_guard lock(naming);
    const char* shared = ptsname(master.get());
    named = shared != nullptr && std::strlen(shared) < sizeof name;
    if (named) {
      std::strcpy(name, shared);
    }
#endif
  }
  if (!named) {
    return false;
  }
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct termios mode {};
  if (slave < 0 || tcgetattr(slave, &mode) != 0) {
    if (slave >= 0) {
      close(slave);
    }
    return false;
  }
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  ends[0] = master.Release();
  ends[1] = slave;
  return true;
}

}  // namespace

bool RunsOnTerminal() {
  return true;
}

std::string ContainmentName(const ChildLimits& limits) {
  return limits.sandbox.empty() ? "none" : "bwrap";
}

bool IsRunnable(const std::filesystem::path& program, std::string& reason) {
  struct stat status {};
  if (stat(program.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  if (access(program.c_str(), X_OK) != 0 || (status.st_mode & 0111) == 0) {
    reason = "not executable";
    return false;
  }
  return true;
}

Sandbox ProbeSandbox(std::filesystem::path& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  program.clear();
  while (program.empty() && !folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, end)) / "bwrap";
    if (candidate.is_absolute() && access(candidate.c_str(), X_OK) == 0) {
      program = candidate;
    }
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  if (program.empty()) {
    return Sandbox::kMissing;
  }
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), "--unshare-all", "--die-with-parent", "--ro-bind", "/",
          "/", "--", "/bin/true", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const bool works = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
  return works ? Sandbox::kWorks : Sandbox::kRefused;
}

std::uint64_t UserProcessCount() {
  std::uint64_t count = 0;
  std::error_code error;
  const uid_t me = getuid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    struct stat status {};
    const std::string name = entry.path().filename().string();
    if (!name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        stat(entry.path().c_str(), &status) == 0 && status.st_uid == me) {
      ++count;
    }
  }
  return count;
}

namespace {

void KillGroup(pid_t group) {
  kill(-group, SIGKILL);
}

// The process groups of the runs in progress.
RunRegistry<pid_t, KillGroup> runs;

}  // namespace

void StopRunsOnSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stops, stop);
  }
  // Held back in this thread and every thread it starts; one thread of its own takes them.
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread([stops] {
    for (;;) {
      int taken = 0;
      if (sigwait(&stops, &taken) != 0) {
        continue;
      }
      runs.StopAll(taken);
    }
  }).detach();
}

int StopSignal() {
  return runs.Signal();
}

ChildRun RunContained(const std::filesystem::path& program, std::string_view input,
                      const ChildLimits& limits) {
  ChildRun run;
  const WorkingFolder folder;
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  if (folder.path().empty() || pipe2(inPipe, O_CLOEXEC) != 0) {
    run.startError = std::strerror(errno);
    return run;
  }
  Descriptor inRead(inPipe[0]);
  Descriptor inWrite(inPipe[1]);
  if (!OpenOutput(limits.outputToTerminal, outPipe)) {
    run.startError = std::strerror(errno);
    return run;
  }
  Descriptor outRead(outPipe[0]);
  Descriptor outWrite(outPipe[1]);
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    run.startError = std::strerror(errno);
    return run;
  }
  Descriptor errRead(errPipe[0]);
  Descriptor errWrite(errPipe[1]);
  const Command command = MakeCommand(program, folder.path(), limits.sandbox);

  const pid_t child = fork();
  if (child < 0) {
    run.startError = std::strerror(errno);
    return run;
  }
  if (child == 0) {
    ExecChild(command, folder.path(), limits, inRead.get(), outWrite.get(), errWrite.get());
  }
  run.started = true;
  // Also here, so that a kill of the group cannot come before the child has made it.
  setpgid(child, child);
  const RunRegistry<pid_t, KillGroup>::Entry group(runs, child);
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  for (const int fd : {inWrite.get(), outRead.get(), errRead.get()}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  Descriptor handle(OpenProcessHandle(child));

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(limits.wallMilliseconds);
  std::size_t written = 0;
  std::size_t outTotal = 0;
  std::size_t errTotal = 0;
  bool reaped = false;
  int status = 0;
  bool stopped = false;  // the runner sent the signal that ended it
  const auto stopGroup = [&] { kill(-child, SIGKILL); };
  if (input.empty()) {
    inWrite.Close();
  }
  // Until the program has ended and its output pipes are closed, or it is stopped.
  std::chrono::steady_clock::time_point drainUntil{};
  for (;;) {
    if (reaped && outRead.get() < 0 && errRead.get() < 0) {
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!reaped && now >= deadline) {
      run.timedOut = true;
      stopped = true;
      stopGroup();
      waitpid(child, &status, 0);
      reaped = true;
      drainUntil = now + std::chrono::milliseconds(200);
      continue;
    }
    if (reaped && now >= drainUntil) {
      break;  // something that escaped the group holds the pipes; what came is kept
    }
    std::vector<pollfd> fds;
    if (inWrite.get() >= 0) {
      fds.push_back({inWrite.get(), POLLOUT, 0});
    }
    if (outRead.get() >= 0) {
      fds.push_back({outRead.get(), POLLIN, 0});
    }
    if (errRead.get() >= 0) {
      fds.push_back({errRead.get(), POLLIN, 0});
    }
    if (!reaped && handle.get() >= 0) {
      fds.push_back({handle.get(), POLLIN, 0});
    }
    const auto until = reaped ? drainUntil : deadline;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    if (!reaped && handle.get() < 0) {
      wait = std::min<decltype(wait)>(wait, 5);  // no process handle: look every 5 ms
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) {
      stopGroup();
      break;
    }
    for (const pollfd& fd : fds) {
      if (fd.revents == 0) {
        continue;
      }
      if (fd.fd == inWrite.get()) {
        const ssize_t put = write(fd.fd, input.data() + written, input.size() - written);
        if (put > 0) {
          written += static_cast<std::size_t>(put);
        }
        if (written == input.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
          inWrite.Close();  // all written, or the program closed its input
        }
      } else if (fd.fd == outRead.get()) {
        if (!Drain(fd.fd, run.out, limits.outputBytes, outTotal)) {
          outRead.Close();
        }
        if (outTotal > limits.outputBytes && !run.outputExceeded) {
          run.outputExceeded = true;
          stopped = !reaped;
          stopGroup();
        }
      } else if (fd.fd == errRead.get()) {
        if (!Drain(fd.fd, run.err, limits.errorBytes, errTotal)) {
          errRead.Close();
        }
      }
    }
    if (!reaped && waitpid(child, &status, WNOHANG) == child) {
      reaped = true;
      // Whatever it started is stopped with it; then the pipes' ends close.
      stopGroup();
      drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
  }
  if (!reaped) {
    stopGroup();
    waitpid(child, &status, 0);
  }
  stopGroup();
  // What it started and left to this process (AdoptOrphans) is reaped with it, so that its
  // remains do not count against the user's processes in the runs after it.
  while (waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
    // bwrap ends with 128 + the signal that ended the program inside it.
    if (!limits.sandbox.empty() && run.exitStatus > 128 && run.exitStatus < 128 + 65) {
      run.signal = run.exitStatus - 128;
    }
  } else if (WIFSIGNALED(status) && !stopped) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void AdoptOrphans() {
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

void StopStrayChildren() {
#ifdef __linux__
  // Each round stops the children handed to this process; their own children come next.
  const pid_t me = getpid();
  for (int round = 0; round < 16; ++round) {
    bool found = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) {
        continue;
      }
      // pid (name) state ppid ...: the name may hold spaces and parentheses.
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) {
        continue;
      }
      char state = 0;
      long parent = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == me) {
        const auto pid = static_cast<pid_t>(std::atol(line.c_str()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        found = true;
      }
    }
    if (!found) {
      return;
    }
  }
#endif
}

}  // namespace grader
