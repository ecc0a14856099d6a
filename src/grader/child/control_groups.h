// Linux control groups for the runs: each run in a group of its own with limits on the memory
// of all its processes together and on how many it may have. Version 1 (a hierarchy per
// controller: the memory one and the pids one) and version 2 (one hierarchy) alike. The grading
// makes one group of its own in each hierarchy it uses (graph-demo-PID), where this process may
// (root, or a subtree delegated to its user), and each run's group inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace grader::control_groups {

// The grading's own groups: `memory` and `pids` the folders under which the runs' groups are
// made (the same folder in version 2; an empty path where that controller cannot be had);
// `version` 0 when neither can be.
struct Parents {
  int version = 0;
  std::filesystem::path memory;
  std::filesystem::path pids;
};

// Makes the grading's groups where the memory and pids controllers are and this process may
// make groups: in version 1 beneath its own group of each controller; in version 2 beneath the
// nearest of its own group and that group's parents where both controllers are given to the
// groups below.
Parents MakeParents();

// Removes the grading's groups (empty once every run's group is gone).
void RemoveParents(const Parents& parents);

// One run's group: made and limited when constructed (ok() says whether it could be), its
// processes killed and the group removed when destroyed.
class RunGroup {
 public:
  RunGroup(const Parents& parents, std::uint64_t memoryBytes, std::uint64_t processes);
  RunGroup(const RunGroup&) = delete;
  RunGroup& operator=(const RunGroup&) = delete;
  ~RunGroup();

  bool ok() const { return ok_; }

  // Descriptors of the groups' cgroup.procs files (close-on-exec), into which a process writes
  // "0" to join them.
  const std::vector<int>& joinFiles() const { return joinFiles_; }

  // Kills every process in the group until none is left.
  void KillAll() const;

  // Whether the memory limit made the system kill a process of the group.
  bool OutOfMemory() const;

 private:
  std::vector<std::filesystem::path> folders_;
  std::vector<int> joinFiles_;
  std::filesystem::path memory_;
  int version_ = 0;
  bool ok_ = false;
};

}  // namespace grader::control_groups
