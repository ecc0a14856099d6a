// Linux and other POSIX systems: what this machine lets the grader shut each run in with, found
// by trying each thing once (a run of /bin/true through it), and the places the runs need.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "grader/child/child.h"
#include "grader/child/child_calls.h"
#include "grader/child/control_groups.h"

namespace grader {

namespace {

namespace fs = std::filesystem;

// Whether `check` holds when run as `uid` (in a child that becomes that user).
template <typename Check>
bool HoldsAsUser(std::uint32_t uid, Check check) {
  const pid_t child = fork();
  if (child == 0) {
    _exit(child_calls::BecomeUser(uid) && check() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

fs::path FindBwrap() {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const fs::path candidate = fs::path(folders.substr(0, end)) / "bwrap";
    if (candidate.is_absolute() && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return {};
}

// The folders bwrap shows empty: nothing in them needs hiding.
bool UnderHiddenFolder(const fs::path& path) {
  static constexpr std::array<std::string_view, 4> kHidden = {"/tmp/", "/home/", "/root/", "/run/"};
  const std::string text = path.string();
  return std::any_of(kHidden.begin(), kHidden.end(),
                     [&](std::string_view folder) { return text.starts_with(folder); });
}

// This program's executables a run could otherwise start to have the expected outputs written
// for it: the one running, those on PATH and where the package puts it, and the other builds
// beside this one in a build tree (build/*/graph-demo).
std::vector<fs::path> GraderExecutables() {
  std::vector<fs::path> found;
  const auto add = [&](const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (!error && fs::is_regular_file(real, error) && !UnderHiddenFolder(real) &&
        std::find(found.begin(), found.end(), real) == found.end()) {
      found.push_back(real);
    }
  };
  add("/proc/self/exe");
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  folders += ":/usr/bin:/usr/local/bin";
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const fs::path folder = folders.substr(at, end - at);
    if (folder.is_absolute()) {
      add(folder / "graph-demo");
    }
    at = end + 1;
  }
  std::error_code error;
  const fs::path self = fs::canonical("/proc/self/exe", error);
  const fs::path tree = self.parent_path().parent_path();
  if (!error && tree.filename() == "build") {
    for (const auto& entry : fs::directory_iterator(tree, error)) {
      add(entry.path() / "graph-demo");
      add(entry.path() / "graph-demo.exe");
    }
  }
  return found;
}

// Whether a run of /bin/true gets through `containment` and ends well; what it wrote on
// standard error, if anything, in `said`.
bool TrueRuns(const Containment& containment, std::string& said) {
  ChildLimits limits;
  limits.containment = containment;
  limits.wallMilliseconds = 5000;
  const ChildRun run = RunContained("/bin/true", "", limits);
  said = run.err.substr(0, run.err.find('\n'));
  return run.started && !run.timedOut && run.exitStatus == 0 && run.signal == 0;
}

}  // namespace

Containment FindContainment(bool trySandbox, std::uint32_t firstUid, std::uint32_t jobs,
                            ContainmentProblem& problem) {
  Containment found;
  found.firstUid = firstUid;
  found.jobs = jobs;
  problem = {};
  const bool root = geteuid() == 0;
  if (root) {
    for (std::uint32_t uid = firstUid; uid < firstUid + jobs; ++uid) {
      if (getpwuid(uid) != nullptr) {
        problem = {
            .kind = ContainmentProblem::Kind::kUidTaken, .what = std::to_string(uid), .reason = {}};
        return found;
      }
    }
    found.ownUsers = HoldsAsUser(firstUid, [] { return true; });
  }
  if (found.ownUsers) {
    // A folder the runs' users may pass through (not into) holds their copies of the programs
    // and their working folders.
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error || !HoldsAsUser(firstUid, [&] { return access(base.c_str(), X_OK) == 0; })) {
      base = "/tmp";
    }
    std::string pattern = (base / "graph-demo-grade-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chmod(pattern.c_str(), 0711) != 0) {
      problem = {.kind = ContainmentProblem::Kind::kNoPlaces,
                 .what = base.string(),
                 .reason = std::strerror(errno)};
      return found;
    }
    found.places = pattern;
  }
  // A process namespace of the runner's own (where the grader is not root, in a user namespace
  // of its own).
  std::string said;
  Containment namespaces = found;
  namespaces.processNamespaces = true;
  namespaces.userNamespaces = !root;
  if (TrueRuns(namespaces, said)) {
    found.processNamespaces = true;
    found.userNamespaces = !root;
  }
  if (trySandbox) {
    Containment sandboxed = found;
    sandboxed.sandbox = FindBwrap();
    sandboxed.enclosure = Enclosure::kBwrap;
    struct stat status {};
    sandboxed.sandboxSetuid = !sandboxed.sandbox.empty() &&
                              stat(sandboxed.sandbox.c_str(), &status) == 0 &&
                              (status.st_mode & S_ISUID) != 0;
    if (sandboxed.sandbox.empty()) {
      found.sandboxFound = Sandbox::kMissing;
    } else if (TrueRuns(sandboxed, said)) {
      found = sandboxed;
      found.sandboxFound = Sandbox::kWorks;
      found.processNamespaces = true;
      found.masked = GraderExecutables();
    } else {
      found.sandboxFound = Sandbox::kRefused;
      found.sandboxRefusal = said;
    }
  }
  const control_groups::Parents groups = control_groups::MakeParents();
  found.controlGroups = groups.version;
  found.groupParents = {groups.memory, groups.pids};
  found.memory = groups.memory.empty() ? LimitScope::kProcess : LimitScope::kRun;
  found.processes = !groups.pids.empty() || found.ownUsers || found.userNamespaces
                        ? LimitScope::kRun
                        : LimitScope::kUser;
  found.disk = found.enclosure == Enclosure::kBwrap ? LimitScope::kRun : LimitScope::kProcess;
  found.oneAtATime = !found.processNamespaces && found.controlGroups == 0 && !found.ownUsers;
  return found;
}

void ReleaseContainment(Containment& containment) {
  if (containment.groupParents.size() == 2) {
    control_groups::RemoveParents({.version = containment.controlGroups,
                                   .memory = containment.groupParents[0],
                                   .pids = containment.groupParents[1]});
  }
  containment.groupParents.clear();
  if (!containment.places.empty()) {
    std::error_code error;
    fs::remove_all(containment.places, error);
    containment.places.clear();
  }
}

fs::path StageProgram(const Containment& containment, const fs::path& program,
                      std::string& reason) {
  if (!containment.ownUsers) {
    return program;
  }
  static std::atomic<int> staged{0};
  const fs::path folder = containment.places / ("program-" + std::to_string(staged++));
  const fs::path copy = folder / program.filename();
  std::error_code error;
  if (mkdir(folder.c_str(), 0755) != 0 || chmod(folder.c_str(), 0755) != 0 ||
      !fs::copy_file(program, copy, error)) {
    reason = error ? error.message() : std::strerror(errno);
    return {};
  }
  // A script names its interpreter on its first line; one the run's user cannot reach is copied
  // beside the script, which then names the copy.
  std::string text;
  {
    std::ifstream file(copy, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (text.starts_with("#!")) {
    std::size_t begin = 2;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) {
      ++begin;
    }
    const std::size_t end = std::min(text.find_first_of(" \t\n", begin), text.size());
    const fs::path interpreter = text.substr(begin, end - begin);
    if (interpreter.is_absolute() && !HoldsAsUser(containment.firstUid, [&] {
          return access(interpreter.c_str(), X_OK) == 0;
        })) {
      const fs::path interpreterCopy = folder / ".interpreter";
      if (!fs::copy_file(interpreter, interpreterCopy, error) ||
          chmod(interpreterCopy.c_str(), 0755) != 0) {
        reason = error ? error.message() : std::strerror(errno);
        return {};
      }
      text.replace(0, end, "#!" + interpreterCopy.string());
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << text;
    }
  }
  if (chmod(copy.c_str(), 0755) != 0) {
    reason = std::strerror(errno);
    return {};
  }
  return copy;
}

}  // namespace grader
