// Running a program someone else wrote (a student's, for the grader) contained and bounded: its
// standard input from given bytes through a pipe, its standard output and error captured, in a
// fresh empty working folder with a clean environment, nothing else inherited, and resource
// limits, all of which is stopped when it ends. How far each run can be shut in depends on the
// machine (FindContainment): bwrap, a user of its own when the grader is root, a process
// namespace, a control group; a job object on Windows. One implementation per platform
// (child_posix.cpp, child_windows.cpp; on the page child_none.cpp says it cannot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace grader {

// Whether the sandbox (bwrap) is installed and works here: installed is not enough, a container
// may forbid the namespaces it needs.
enum class Sandbox : std::uint8_t { kMissing, kRefused, kWorks };

// What shuts each run in: bwrap, the Windows job object, or neither.
enum class Enclosure : std::uint8_t { kNone, kBwrap, kJobObject };

// Where a limit holds: for each run as a whole, or only for each of its processes (memory, disk:
// each file) or for all of the user's processes together, or nowhere.
enum class LimitScope : std::uint8_t { kRun, kProcess, kUser, kNone };

// The first of the users the runs get when the grader is root, one per job: a range no login
// uses (above the range adduser gives, below the one it gives for subordinate ids).
inline constexpr std::uint32_t kDefaultFirstRunUid = 93000;

// How each run is shut in on this machine, found once before grading (FindContainment), and the
// places made for it (the control groups' parents, the copies of the programs), removed by
// ReleaseContainment.
struct Containment {
  Enclosure enclosure = Enclosure::kNone;
  std::filesystem::path sandbox;  // bwrap's path when enclosure is kBwrap
  Sandbox sandboxFound = Sandbox::kMissing;
  std::string sandboxRefusal;  // kRefused: the first line bwrap wrote
  bool sandboxSetuid = false;  // bwrap is installed set-user-ID (then no new privileges is not
                               // asked of it)
  bool ownUsers = false;       // the grader is root: job k runs as firstUid + k
  std::uint32_t firstUid = kDefaultFirstRunUid;
  std::uint32_t jobs = 1;          // how many runs at most at once
  bool processNamespaces = false;  // each run in a PID namespace of its own
  bool userNamespaces = false;     // each run's processes counted in a user namespace of its own
  int controlGroups = 0;           // 1 or 2: each run in a control group of that version
  std::vector<std::filesystem::path> groupParents;  // where the runs' groups are made
  std::filesystem::path places;  // ownUsers: the folder of the copies and working folders
  std::vector<std::filesystem::path> masked;  // under bwrap: this program's executables, hidden
  bool oneAtATime = false;  // runs cannot be told apart: one at a time, swept after
  LimitScope memory = LimitScope::kProcess;
  LimitScope processes = LimitScope::kUser;
  LimitScope disk = LimitScope::kProcess;  // kProcess: per file written
};

struct ChildLimits {
  std::int32_t wallMilliseconds = 2000;             // then stopped: timedOut
  std::size_t outputBytes = std::size_t{1} << 20U;  // more on standard output: outputExceeded
  std::size_t errorBytes = std::size_t{64} << 10U;  // standard error kept up to this, the rest read
                                                    // and dropped
  std::uint64_t memoryBytes = std::uint64_t{1} << 30U;  // per run (control group), else per
                                                        // process (RLIMIT_AS)
  std::uint64_t fileBytes = std::uint64_t{16} << 20U;   // largest file written (RLIMIT_FSIZE)
  std::uint64_t diskBytes = std::uint64_t{64} << 20U;   // bwrap: its /tmp and working folder
  std::uint64_t processes = 64;  // per run where containment.processes is kRun; else the user's
                                 // processes at most (RLIMIT_NPROC), 0: unchanged (Windows: each
                                 // run's job has a limit of its own)
  Containment containment;
  std::uint32_t job = 0;  // which of the parallel jobs runs it (its user, where ownUsers)
  // Standard output a terminal (a pseudo-terminal in raw mode: nothing echoed, no CR added), where
  // RunsOnTerminal says there is one; else a pipe. Standard input stays a pipe.
  bool outputToTerminal = false;
};

struct ChildRun {
  bool started = false;  // false: `startError` says why (nothing ran)
  std::string startError;
  std::string out;               // standard output, up to the limit
  std::string err;               // standard error, up to its limit
  std::int32_t exitStatus = -1;  // the status it ended with, or -1
  std::int32_t signal = 0;       // the signal that ended it (not one the runner sent), or 0
  std::uint32_t exception = 0;   // Windows: the exception that ended it (0xC0000005...), or 0
  bool timedOut = false;         // stopped at the wall-clock limit
  bool outputExceeded = false;   // stopped for writing more than the output limit
  bool memoryExceeded = false;   // refused memory by the memory limit, where the system tells
                                 // (Windows; on POSIX the program only sees an allocation fail)
  bool memoryKilled = false;     // a process of it was killed for the run's memory limit
};

// Whether `program` names an executable regular file; else false and the reason in `reason`.
bool IsRunnable(const std::filesystem::path& program, std::string& reason);

// Why runs cannot be shut in at all here: a uid meant for the runs' users is an account's, or
// the folder for their copies of the programs could not be made (`what` names it).
struct ContainmentProblem {
  enum class Kind : std::uint8_t { kNone, kUidTaken, kNoPlaces } kind = Kind::kNone;
  std::string what;
  std::string reason;
};

// Finds how runs can be shut in here. `trySandbox`: look for bwrap (on PATH) and use it where it
// works. `firstUid`: where the runs' users begin (root only); `jobs` of them. Makes the places
// the runs need (ReleaseContainment removes them). `problem` says when no run may start.
Containment FindContainment(bool trySandbox, std::uint32_t firstUid, std::uint32_t jobs,
                            ContainmentProblem& problem);

// Removes the places FindContainment made.
void ReleaseContainment(Containment& containment);

// The path each run of `program` starts: the program itself, or where the runs have their own
// users, a copy of it they may run (with its interpreter, for a script whose interpreter they
// could not reach). Empty, and the reason in `reason`, when no copy could be made.
std::filesystem::path StageProgram(const Containment& containment,
                                   const std::filesystem::path& program, std::string& reason);

// Whether a run can have a terminal as its standard output (ChildLimits::outputToTerminal): on
// POSIX; not on Windows (a pseudo console adds escape sequences of its own) nor on the page.
bool RunsOnTerminal();

// How many processes the user running this one has now (0 where that cannot be told).
std::uint64_t UserProcessCount();

// Runs `program` (an absolute path, as StageProgram gave it) with no arguments on `input` within
// `limits` and waits until it and everything it started has been stopped. Safe to call from
// several threads at once, each with its own `limits.job`.
ChildRun RunContained(const std::filesystem::path& program, std::string_view input,
                      const ChildLimits& limits);

// Stops every process that escaped its group and was handed to this one (a child reaper);
// called once grading is done. Does nothing where there is no such thing.
void StopStrayChildren();

// From here on SIGINT, SIGTERM and SIGHUP no longer end this process at once: each stops every
// run in progress (its whole process group) and every later one before it starts, and
// StopSignal tells which came, so that the caller can clean up (StopStrayChildren; each run's
// folder goes with it) and end. Called once, before any thread is started.
void StopRunsOnSignals();

// The signal that asked the runs to stop, or 0.
int StopSignal();

// Whether standard error is a terminal (where a progress line may be drawn).
bool ErrorIsTerminal();

// Makes this process the reaper of everything its children leave behind, where the system has
// such a thing (Linux), so that StopStrayChildren finds what escaped a process group.
void AdoptOrphans();

}  // namespace grader
