#include "grader/child/control_groups.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace grader::control_groups {

namespace {

namespace fs = std::filesystem;

// A hierarchy as this process sees it: where it is mounted, and this process's group in it.
struct Hierarchy {
  fs::path mount;
  fs::path own;  // this process's group, as a folder under `mount`
};

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WriteText(const fs::path& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// Whether the comma- or space-separated `list` holds `word`.
bool HasWord(const std::string& list, std::string_view word) {
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t end = std::min(list.find_first_of(", \n", at), list.size());
    if (std::string_view(list).substr(at, end - at) == word) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

// The hierarchy holding `controller` in version 1, or the version 2 one (`controller` empty).
// Read from /proc/self/mountinfo (where each is mounted and which part of it) and
// /proc/self/cgroup (this process's group in each).
bool FindHierarchy(std::string_view controller, Hierarchy& found) {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::istringstream fields(line);
    std::string id;
    std::string parent;
    std::string device;
    std::string root;
    std::string point;
    fields >> id >> parent >> device >> root >> point;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) {
      continue;
    }
    std::istringstream tail(line.substr(dash + 3));
    std::string type;
    std::string source;
    std::string options;
    tail >> type >> source >> options;
    const bool wanted =
        controller.empty() ? type == "cgroup2" : type == "cgroup" && HasWord(options, controller);
    if (!wanted) {
      continue;
    }
    std::ifstream groups("/proc/self/cgroup");
    for (std::string entry; std::getline(groups, entry);) {
      // HIERARCHY-ID:CONTROLLERS:PATH
      const std::size_t first = entry.find(':');
      const std::size_t second = entry.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos) {
        continue;
      }
      const std::string controllers = entry.substr(first + 1, second - first - 1);
      const bool mine =
          controller.empty() ? controllers.empty() : HasWord(controllers, controller);
      if (!mine) {
        continue;
      }
      std::string path = entry.substr(second + 1);
      // A mount of part of the hierarchy (a container's) shows the groups below its root.
      if (root != "/" && path.starts_with(root)) {
        path.erase(0, root.size());
      }
      found.mount = point;
      found.own = fs::path(point) / fs::path(path).relative_path();
      return true;
    }
  }
  return false;
}

// The grading's group's name: one per grading running at once.
std::string GradingName() {
  return "graph-demo-" + std::to_string(getpid());
}

// Removes what a grading that was killed left beside `made` (graph-demo-PID of a PID that runs
// no more): its runs' groups, then itself, where they are empty.
void RemoveLeftovers(const fs::path& made) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(made.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("graph-demo-") || entry.path() == made) {
      continue;
    }
    const std::string pid = name.substr(std::string_view("graph-demo-").size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
        kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH) {
      continue;
    }
    for (const auto& run : fs::directory_iterator(entry.path(), error)) {
      if (run.is_directory(error)) {
        rmdir(run.path().c_str());
      }
    }
    rmdir(entry.path().c_str());
  }
}

// In version 1: the grading's group beneath this process's own, or an empty path.
fs::path MakeVersion1(std::string_view controller) {
  Hierarchy hierarchy;
  if (!FindHierarchy(controller, hierarchy)) {
    return {};
  }
  const fs::path made = hierarchy.own / GradingName();
  if (mkdir(made.c_str(), 0755) != 0) {
    return {};
  }
  RemoveLeftovers(made);
  return made;
}

// In version 2: the grading's group beneath the nearest of this process's group and its
// parents whose groups below get both controllers, with both given to the runs' groups, or an
// empty path.
fs::path MakeVersion2() {
  Hierarchy hierarchy;
  if (!FindHierarchy("", hierarchy)) {
    return {};
  }
  for (fs::path at = hierarchy.own;; at = at.parent_path()) {
    const std::string given = ReadAll(at / "cgroup.subtree_control");
    if (HasWord(given, "memory") && HasWord(given, "pids")) {
      const fs::path made = at / GradingName();
      if (mkdir(made.c_str(), 0755) == 0) {
        if (WriteText(made / "cgroup.subtree_control", "+memory +pids")) {
          RemoveLeftovers(made);
          return made;
        }
        rmdir(made.c_str());
      }
    }
    if (at == hierarchy.mount || !at.has_relative_path() || at == at.parent_path()) {
      return {};
    }
  }
}

// Removes a group's folder once its last process has gone (which a moment after a kill may
// not yet be).
void RemoveFolder(const fs::path& folder) {
  for (int tries = 0; tries < 200; ++tries) {
    if (rmdir(folder.c_str()) == 0 || errno != EBUSY) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::atomic<std::uint64_t> runsMade{0};

}  // namespace

Parents MakeParents() {
  Parents parents;
  parents.pids = MakeVersion2();
  if (!parents.pids.empty()) {
    parents.version = 2;
    parents.memory = parents.pids;
    return parents;
  }
  parents.memory = MakeVersion1("memory");
  parents.pids = MakeVersion1("pids");
  if (!parents.memory.empty() || !parents.pids.empty()) {
    parents.version = 1;
  }
  return parents;
}

void RemoveParents(const Parents& parents) {
  for (const fs::path& folder : {parents.memory, parents.pids}) {
    if (!folder.empty()) {
      RemoveFolder(folder);
    }
  }
}

RunGroup::RunGroup(const Parents& parents, std::uint64_t memoryBytes, std::uint64_t processes)
    : version_(parents.version) {
  if (version_ == 0) {
    return;
  }
  const std::string name = "run-" + std::to_string(runsMade++);
  ok_ = true;
  for (const fs::path& parent : {parents.memory, parents.pids}) {
    if (parent.empty() || (!folders_.empty() && folders_.back() == parent / name)) {
      continue;
    }
    const fs::path folder = parent / name;
    if (mkdir(folder.c_str(), 0755) != 0) {
      ok_ = false;
      return;
    }
    folders_.push_back(folder);
    const int join = open((folder / "cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
    if (join < 0) {
      ok_ = false;
      return;
    }
    joinFiles_.push_back(join);
  }
  const std::string memory = std::to_string(memoryBytes);
  const std::string count = std::to_string(processes);
  if (!parents.memory.empty()) {
    memory_ = parents.memory / name;
    if (version_ == 2) {
      ok_ = ok_ && WriteText(memory_ / "memory.max", memory);
      WriteText(memory_ / "memory.swap.max", "0");  // where swap is accounted at all
      WriteText(memory_ / "memory.oom.group", "1");  // the whole run goes, not one process
    } else {
      ok_ = ok_ && WriteText(memory_ / "memory.limit_in_bytes", memory);
      WriteText(memory_ / "memory.memsw.limit_in_bytes", memory);
    }
  }
  if (!parents.pids.empty()) {
    ok_ = ok_ && WriteText(parents.pids / name / "pids.max", count);
  }
}

RunGroup::~RunGroup() {
  KillAll();
  for (const int fd : joinFiles_) {
    close(fd);
  }
  for (const fs::path& folder : folders_) {
    RemoveFolder(folder);
  }
}

void RunGroup::KillAll() const {
  for (const fs::path& folder : folders_) {
    if (version_ == 2 && WriteText(folder / "cgroup.kill", "1")) {
      continue;
    }
    // Each round kills what the group holds; what a killed process started in between comes in
    // the next.
    for (int round = 0; round < 1000; ++round) {
      std::ifstream members(folder / "cgroup.procs");
      bool any = false;
      for (long pid = 0; members >> pid;) {
        kill(static_cast<pid_t>(pid), SIGKILL);
        any = true;
      }
      if (!any) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}

bool RunGroup::OutOfMemory() const {
  if (memory_.empty()) {
    return false;
  }
  std::istringstream counts(ReadAll(memory_ / (version_ == 2 ? "memory.events" : "memory.oom_control")));
  std::string key;
  long value = 0;
  while (counts >> key >> value) {
    if ((key == "oom_kill" || key == "oom_group_kill") && value > 0) {
      return true;
    }
  }
  return false;
}

}  // namespace grader::control_groups
