// Linux and other POSIX systems: each run a process group of its own, its pipes read with poll,
// setrlimit; and, as far as the containment found allows (containment_posix.cpp): bwrap, a user
// of its own, a process namespace whose first process is a small reaper of the runner's own, a
// user namespace that counts its processes apart, a control group. Everything the child needs is
// prepared before the fork, so that the child only makes system calls (the grader forks from
// several threads, and a child made by clone has none of the C library's bookkeeping).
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
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "console/pipe_signal.h"
#include "grader/child/child.h"
#include "grader/child/child_calls.h"
#include "grader/child/control_groups.h"
#include "grader/child/run_registry.h"

namespace grader {

namespace {

namespace fs = std::filesystem;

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

// A fresh empty folder under `base` (given to `owner`, where that is not -1), removed with all
// it holds.
class WorkingFolder {
 public:
  WorkingFolder(const fs::path& base, uid_t owner) {
    std::string pattern = (base / "graph-demo-grade-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr &&
        (owner == static_cast<uid_t>(-1) || chown(pattern.c_str(), owner, owner) == 0)) {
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
    if (fs::remove_all(path_, error) == static_cast<std::uintmax_t>(-1)) {
      // A folder the program made unwritable: opened up again, then removed.
      for (const auto& entry : fs::recursive_directory_iterator(
               path_, fs::directory_options::skip_permission_denied, error)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
      fs::remove_all(path_, error);
    }
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The descriptor a process namespace's first process writes the program's wait status into, or
// bwrap its status (--json-status-fd: its first process's pid, then its exit code).
constexpr int kStatusDescriptor = 3;
// What the runner's own processes add to a run's count of processes: bwrap and its reaper, or
// the namespace's reaper.
constexpr std::uint64_t kRunnerProcesses = 2;

// Everything the child does between fork and exec, prepared before the fork.
struct Spawn {
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
  int in = -1;
  int out = -1;
  int err = -1;
  std::vector<int> joinGroups;    // cgroup.procs of the run's control groups
  int status = -1;                // the reaper or bwrap reports through it (kStatusDescriptor)
  std::string folder;             // the working folder to enter (bwrap makes its own)
  std::optional<uid_t> user;      // the run's user, where the grader is root
  bool newUserNamespace = false;  // unshare one before starting bwrap
  bool mapIds = false;            // in a new user namespace: map the user to itself
  std::string uidMap;
  std::string gidMap;
  rlim_t cpuSeconds = 0;
  rlim_t addressSpace = 0;  // 0: none
  rlim_t fileBytes = 0;
  rlim_t processes = 0;  // 0: unchanged
  bool noNewPrivileges = true;
  bool reaper = false;  // the first process of a namespace: starts the program and reaps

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

void SetLimit(int resource, rlim_t value) {
  struct rlimit limit {};
  limit.rlim_cur = value;
  limit.rlim_max = value;
  setrlimit(resource, &limit);
}

// Where the run's working folder is inside bwrap: on the sized /tmp, at the temporary folder's
// path when that lies in /tmp.
fs::path FolderInsideSandbox() {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  const bool inTmp = !error && temporary.string().starts_with("/tmp/");
  return (inTmp ? temporary : fs::path("/tmp")) / "graph-demo-run";
}

std::vector<std::string> SandboxArgs(const Containment& containment, const fs::path& program,
                                     const fs::path& folder, const ChildLimits& limits) {
  // No network, the system read-only, a sized /tmp holding the working folder, no home; this
  // program's own executables hidden; the program (or the folder of its copy) bound read-only
  // where it lies; every other place the program could write read-only.
  std::vector<std::string> args = {containment.sandbox.string(),
                                   "--unshare-all",
                                   "--die-with-parent",
                                   "--new-session",
                                   "--cap-drop",
                                   "ALL",
                                   "--json-status-fd",
                                   std::to_string(kStatusDescriptor),
                                   "--ro-bind",
                                   "/",
                                   "/",
                                   "--dev",
                                   "/dev",
                                   "--proc",
                                   "/proc",
                                   "--size",
                                   std::to_string(limits.diskBytes),
                                   "--tmpfs",
                                   "/tmp",
                                   "--tmpfs",
                                   "/home",
                                   "--tmpfs",
                                   "/root",
                                   "--tmpfs",
                                   "/run"};
  for (const fs::path& masked : containment.masked) {
    if (masked != program) {
      args.insert(args.end(), {"--ro-bind", "/dev/null", masked.string()});
    }
  }
  const fs::path bound = containment.ownUsers ? program.parent_path() : program;
  args.insert(args.end(), {"--ro-bind", bound.string(), bound.string(), "--dir", folder.string(),
                           "--chdir", folder.string()});
  for (const char* readOnly : {"/dev", "/home", "/root", "/run"}) {
    args.insert(args.end(), {"--remount-ro", readOnly});
  }
  args.insert(args.end(), {"--", program.string()});
  return args;
}

// The process namespace's first process: starts the program as its one child, reaps every
// process the namespace holds until the program has ended, tells its wait status, and ends,
// which ends every process left in the namespace.
[[noreturn]] void BeReaper(const Spawn& spawn) {
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // the grader gone, the whole namespace goes
  prctl(PR_SET_DUMPABLE, 0);         // its /proc/1/exe (this program) out of the program's reach
#endif
  const pid_t program = child_calls::CloneProcess(0);
  if (program == 0) {
    close(kStatusDescriptor);
    execve(spawn.argv[0], spawn.argv.data(), spawn.envp.data());
    _exit(127);
  }
  int status = 127 << 8;  // as a program that could not be started
  while (program > 0) {
    int ended = 0;
    const pid_t reaped = static_cast<pid_t>(syscall(SYS_wait4, -1, &ended, 0, nullptr));
    if (reaped == program) {
      status = ended;
      break;
    }
    if (reaped < 0 && errno != EINTR) {
      break;
    }
  }
  if (write(kStatusDescriptor, &status, sizeof status) < 0) {
    _exit(1);
  }
  _exit(0);
}

[[noreturn]] void BeChild(const Spawn& spawn) {
  setpgid(0, 0);
  // The signals the grader holds back (StopRunsOnSignals) are the program's own again.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(spawn.in, STDIN_FILENO) < 0 || dup2(spawn.out, STDOUT_FILENO) < 0 ||
      dup2(spawn.err, STDERR_FILENO) < 0) {
    _exit(127);
  }
  for (const int group : spawn.joinGroups) {
    if (write(group, "0", 1) != 1) {
      _exit(127);
    }
  }
  // Nothing of the grader's reaches the program: no descriptor it or whoever started it left
  // open.
  if (spawn.status >= 0 && dup2(spawn.status, kStatusDescriptor) < 0) {
    _exit(127);
  }
  child_calls::CloseFrom(spawn.status >= 0 ? kStatusDescriptor + 1 : STDERR_FILENO + 1);
  if (spawn.newUserNamespace && unshare(CLONE_NEWUSER) != 0) {
    _exit(127);
  }
  if (spawn.mapIds && (!child_calls::WriteInto("/proc/self/setgroups", "deny") ||
                       !child_calls::WriteInto("/proc/self/uid_map", spawn.uidMap.c_str()) ||
                       !child_calls::WriteInto("/proc/self/gid_map", spawn.gidMap.c_str()))) {
    _exit(127);
  }
  if (!spawn.folder.empty() && chdir(spawn.folder.c_str()) != 0) {
    _exit(127);
  }
  signal(SIGPIPE, SIG_DFL);
  SetLimit(RLIMIT_CPU, spawn.cpuSeconds);
  if (spawn.addressSpace > 0) {
    SetLimit(RLIMIT_AS, spawn.addressSpace);
  }
  SetLimit(RLIMIT_FSIZE, spawn.fileBytes);
  SetLimit(RLIMIT_CORE, 0);
  if (spawn.user && !child_calls::BecomeUser(*spawn.user)) {
    _exit(127);
  }
  if (spawn.processes > 0) {
    SetLimit(RLIMIT_NPROC, spawn.processes);
  }
#ifdef __linux__
  if (spawn.noNewPrivileges) {
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  }
#endif
  if (spawn.reaper) {
    BeReaper(spawn);
  }
  execve(spawn.argv[0], spawn.argv.data(), spawn.envp.data());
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

// Writes to a program's standard input with SIGPIPE held back: a program that has closed it
// only makes the write fail.
ssize_t WriteToProgram(int fd, const char* data, std::size_t size) {
  return console::WithPipeSignalHeld([&] { return write(fd, data, size); });
}

void KillGroup(pid_t group) {
  kill(-group, SIGKILL);
}

// The process groups of the runs in progress.
RunRegistry<pid_t, KillGroup> runs;

// A handle on the process bwrap's status names as its first process ("child-pid"), or -1 until
// it is named (or where handles cannot be had).
int ReaperNamed(const std::string& status) {
  const std::string key = "\"child-pid\": ";
  const std::size_t at = status.find(key);
  const auto pid =
      static_cast<pid_t>(at == std::string::npos ? 0 : std::atol(status.c_str() + at + key.size()));
  const std::vector<pid_t> running = runs.Running();
  const bool aRun = std::find(running.begin(), running.end(), pid) != running.end();
  return pid > 0 && !aRun ? OpenProcessHandle(pid) : -1;
}

// Reaps the process `handle` holds once it has ended, if it was handed to this process (its
// parent gone); returns at once where it was reaped already by its parent.
void WaitForHandedOver(int handle) {
#ifdef __linux__
  constexpr auto kByHandle = static_cast<idtype_t>(3);  // P_PIDFD, Linux 5.4 on
  siginfo_t ended{};
  while (waitid(kByHandle, static_cast<id_t>(handle), &ended, WEXITED) != 0 && errno == EINTR) {
  }
#else
  (void)handle;
#endif
}

// The children of this process now (those it started and the orphans handed to it).
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream list(task.path() / "children");
    for (long pid = 0; list >> pid;) {
      children.push_back(static_cast<pid_t>(pid));
    }
  }
  return children;
}

// The user a process runs as, or -1.
uid_t OwnerOf(pid_t pid) {
  struct stat status {};
  return stat(("/proc/" + std::to_string(pid)).c_str(), &status) == 0 ? status.st_uid
                                                                      : static_cast<uid_t>(-1);
}

// Reaps the orphans handed to this process that have ended (bwrap's own first process in its
// namespace among them, which its parent leaves unreaped), but not the runs' own first
// processes, which their runners wait for. Those of `uid` (a run's own user, or -1) are waited
// for a moment, so that none is left counted among that user's processes when its next run
// starts.
void ReapOrphans(uid_t uid) {
  const std::vector<pid_t> running = runs.Running();
  for (const pid_t child : Children()) {
    if (std::find(running.begin(), running.end(), child) != running.end()) {
      continue;
    }
    const bool wait = uid != static_cast<uid_t>(-1) && OwnerOf(child) == uid;
    for (int tries = 0; waitpid(child, nullptr, WNOHANG) == 0 && wait && tries < 1000; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// Stops every process handed to this process, and what they start meanwhile, until none is
// left: each round stops all it finds, then kills them.
void SweepChildren() {
  for (int round = 0; round < 100000; ++round) {
    const std::vector<pid_t> children = Children();
    if (children.empty()) {
      return;
    }
    for (const pid_t child : children) {
      kill(child, SIGSTOP);
    }
    for (const pid_t child : children) {
      kill(child, SIGKILL);
    }
    for (const pid_t child : children) {
      waitpid(child, nullptr, 0);
    }
  }
}

// Kills every process of `uid` (a run's own user), by a process of that user, since no other
// can see them as one: the signal reaches them all at once, so none can start another meanwhile.
// The orphans among them that were handed to this process are reaped.
void StopUser(uid_t uid) {
  const pid_t killer = fork();
  if (killer == 0) {
    _exit(child_calls::BecomeUser(uid) && kill(-1, SIGKILL) == 0 ? 0 : 1);
  }
  if (killer > 0) {
    waitpid(killer, nullptr, 0);
  }
  for (const pid_t child : Children()) {
    if (OwnerOf(child) == uid) {
      waitpid(child, nullptr, 0);
    }
  }
}

// The child's whole plan for running `program` as `limits` say, in `folder` (empty: bwrap's).
Spawn MakeSpawn(const fs::path& program, const fs::path& folder, const ChildLimits& limits) {
  const Containment& containment = limits.containment;
  Spawn spawn;
  const bool sandboxed = containment.enclosure == Enclosure::kBwrap;
  const fs::path home = sandboxed ? FolderInsideSandbox() : folder;
  spawn.args = sandboxed ? SandboxArgs(containment, program, home, limits)
                         : std::vector<std::string>{program.string()};
  spawn.environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home.string(),
                       "TMPDIR=" + home.string(), "LANG=C", "LC_ALL=C"};
  spawn.folder = sandboxed ? std::string() : folder.string();
  if (containment.ownUsers) {
    spawn.user = containment.firstUid + limits.job;
  }
  const bool ownNamespace = !sandboxed && containment.processNamespaces;
  spawn.reaper = ownNamespace;
  spawn.newUserNamespace = sandboxed && containment.userNamespaces;
  spawn.mapIds = containment.userNamespaces;
  spawn.uidMap = std::to_string(getuid()) + " " + std::to_string(getuid()) + " 1";
  spawn.gidMap = std::to_string(getgid()) + " " + std::to_string(getgid()) + " 1";
  spawn.cpuSeconds = static_cast<rlim_t>(limits.wallMilliseconds) / 1000 + 2;
  spawn.addressSpace = containment.memory == LimitScope::kRun ? 0 : limits.memoryBytes;
  spawn.fileBytes = limits.fileBytes;
  if (containment.processes == LimitScope::kRun) {
    spawn.processes = limits.processes + kRunnerProcesses;
  } else {
    spawn.processes = limits.processes;
  }
  spawn.noNewPrivileges = !(sandboxed && containment.sandboxSetuid);
  spawn.Seal();
  return spawn;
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

bool IsRunnable(const fs::path& program, std::string& reason) {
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

std::uint64_t UserProcessCount() {
  std::uint64_t count = 0;
  std::error_code error;
  const uid_t me = getuid();
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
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

ChildRun RunContained(const fs::path& program, std::string_view input, const ChildLimits& limits) {
  ChildRun run;
  const Containment& containment = limits.containment;
  const bool sandboxed = containment.enclosure == Enclosure::kBwrap;
  const bool ownNamespace = !sandboxed && containment.processNamespaces;
  std::optional<WorkingFolder> folder;
  if (!sandboxed) {
    std::error_code error;
    folder.emplace(
        containment.ownUsers ? containment.places : fs::temp_directory_path(error),
        containment.ownUsers ? containment.firstUid + limits.job : static_cast<uid_t>(-1));
    if (folder->path().empty()) {
      run.startError = std::strerror(errno);
      return run;
    }
  }
  std::optional<control_groups::RunGroup> group;
  if (containment.controlGroups != 0 && containment.groupParents.size() == 2) {
    group.emplace(control_groups::Parents{.version = containment.controlGroups,
                                          .memory = containment.groupParents[0],
                                          .pids = containment.groupParents[1]},
                  limits.memoryBytes, limits.processes + kRunnerProcesses);
    if (!group->ok()) {
      run.startError = "cannot make the run's control group";
      return run;
    }
  }
  std::array<Descriptor, 8> ends;  // in, out, err, status: each a read end and a write end
  for (std::size_t k = 0; k < ends.size(); k += 2) {
    int pair[2];
    if (k == 6 && !ownNamespace && !sandboxed) {
      continue;  // no reaper, no bwrap to report
    }
    const bool opened =
        k == 2 ? OpenOutput(limits.outputToTerminal, pair) : pipe2(pair, O_CLOEXEC) == 0;
    if (!opened) {
      run.startError = std::strerror(errno);
      return run;
    }
    ends[k].Reset(pair[0]);
    ends[k + 1].Reset(pair[1]);
  }
  Descriptor& inRead = ends[0];
  Descriptor& inWrite = ends[1];
  Descriptor& outRead = ends[2];
  Descriptor& outWrite = ends[3];
  Descriptor& errRead = ends[4];
  Descriptor& errWrite = ends[5];
  Descriptor& statusRead = ends[6];
  Descriptor& statusWrite = ends[7];
  Spawn spawn = MakeSpawn(program, folder ? folder->path() : fs::path(), limits);
  spawn.in = inRead.get();
  spawn.out = outWrite.get();
  spawn.err = errWrite.get();
  spawn.status = statusWrite.get();
  if (group) {
    spawn.joinGroups = group->joinFiles();
  }

  unsigned long namespaces = 0;
  if (ownNamespace) {
    namespaces = CLONE_NEWPID | (containment.userNamespaces ? CLONE_NEWUSER : 0);
  }
  const pid_t child = namespaces != 0 ? child_calls::CloneProcess(namespaces) : fork();
  if (child < 0) {
    run.startError = std::strerror(errno);
    return run;
  }
  if (child == 0) {
    BeChild(spawn);
  }
  run.started = true;
  // Also here, so that a kill of the group cannot come before the child has made it.
  setpgid(child, child);
  const RunRegistry<pid_t, KillGroup>::Entry entry(runs, child);
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  statusWrite.Close();
  for (const int fd : {inWrite.get(), outRead.get(), errRead.get(), statusRead.get()}) {
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
  // bwrap's first process in the namespace, held by a handle as soon as bwrap names it: bwrap
  // may end without reaping it, and it is then handed to this process.
  std::string bwrapStatus;
  Descriptor bwrapReaper;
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
  // Whether the child has ended (reaped, its status kept). Where runs cannot be told apart,
  // every orphan handed over meanwhile is reaped too, so that none piles up.
  const auto childEnded = [&](int options) {
    if (!containment.oneAtATime) {
      return waitpid(child, &status, options) == child;
    }
    bool ended = false;
    for (;;) {
      int anyStatus = 0;
      const pid_t got = waitpid(-1, &anyStatus, options);
      if (got == child) {
        status = anyStatus;
        ended = true;
        options |= WNOHANG;
      } else if (got <= 0) {
        return ended;
      }
    }
  };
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
      childEnded(0);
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
    if (sandboxed && statusRead.get() >= 0 && bwrapReaper.get() < 0) {
      fds.push_back({statusRead.get(), POLLIN, 0});
    }
    const auto until = reaped ? drainUntil : deadline;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    if ((!reaped && handle.get() < 0) || containment.oneAtATime) {
      wait = std::min<decltype(wait)>(wait, 5);  // look every 5 ms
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
        const ssize_t put = WriteToProgram(fd.fd, input.data() + written, input.size() - written);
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
      } else if (fd.fd == statusRead.get()) {
        std::size_t told = 0;
        Drain(fd.fd, bwrapStatus, 4096, told);
        bwrapReaper.Reset(ReaperNamed(bwrapStatus));
      }
    }
    if (!reaped && childEnded(WNOHANG)) {
      reaped = true;
      // Whatever it started is stopped with it; then the pipes' ends close.
      stopGroup();
      if (group) {
        group->KillAll();
      }
      drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
  }
  if (!reaped) {
    stopGroup();
    childEnded(0);
  }
  stopGroup();
  // What it started and left to this process (AdoptOrphans) is reaped with it, so that its
  // remains do not count against the user's processes in the runs after it.
  while (waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
  }
  if (sandboxed && bwrapReaper.get() < 0 && statusRead.get() >= 0) {
    // A run that ended before its status was read: bwrap has written it all by now. Its first
    // process is either reaped already, its pid free again (and then not one of the runs' own
    // processes, whose pids a moment cannot have taken over but by a whole round of pids), or
    // handed to this process, which alone can reap it.
    std::size_t told = 0;
    Drain(statusRead.get(), bwrapStatus, 4096, told);
    bwrapReaper.Reset(ReaperNamed(bwrapStatus));
  }
  if (bwrapReaper.get() >= 0) {
    WaitForHandedOver(bwrapReaper.get());
  }
  if (group) {
    group->KillAll();
    run.memoryKilled = group->OutOfMemory();
  }
  if (containment.ownUsers && !containment.processNamespaces) {
    StopUser(containment.firstUid + limits.job);
  }
  if (containment.oneAtATime) {
    SweepChildren();
  } else {
    ReapOrphans(containment.ownUsers ? containment.firstUid + limits.job : static_cast<uid_t>(-1));
  }
  if (ownNamespace) {
    // The reaper's report of how the program ended, when it lived to give one.
    int reported = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      const bool told = read(statusRead.get(), &reported, sizeof reported) == sizeof reported;
      status = told ? reported : 127 << 8;
    }
  }
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
    // bwrap ends with 128 + the signal that ended the program inside it.
    if (sandboxed && run.exitStatus > 128 && run.exitStatus < 128 + 65) {
      run.signal = run.exitStatus - 128;
    }
  } else if (WIFSIGNALED(status) && !stopped) {
    run.signal = WTERMSIG(status);
  }
  if (run.memoryKilled && run.signal == 0 && !run.timedOut && !run.outputExceeded) {
    run.signal = SIGKILL;  // what the system's memory limit ended it with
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
  SweepChildren();
#endif
}

}  // namespace grader
