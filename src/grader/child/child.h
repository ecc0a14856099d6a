// Running a program someone else wrote (a student's, for the grader) contained and bounded: its
// standard input from given bytes through a pipe, its standard output and error captured, in a
// fresh empty working folder with a clean environment and resource limits, in its own process
// group (a job object on Windows), all of which is stopped when it ends. One implementation per
// platform (child_posix.cpp, child_windows.cpp; on the page child_none.cpp says it cannot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace grader {

struct ChildLimits {
  std::int32_t wallMilliseconds = 2000;             // then stopped: timedOut
  std::size_t outputBytes = std::size_t{1} << 20U;  // more on standard output: outputExceeded
  std::size_t errorBytes = std::size_t{64} << 10U;  // standard error kept up to this, the rest read
                                                    // and dropped
  std::uint64_t memoryBytes = std::uint64_t{1} << 30U;  // address space (RLIMIT_AS)
  std::uint64_t fileBytes = std::uint64_t{16} << 20U;   // largest file written (RLIMIT_FSIZE)
  std::uint64_t processes = 0;    // the user's processes at most (RLIMIT_NPROC); 0: unchanged
                                  // (Windows: each run's job has a fixed limit of its own)
  std::filesystem::path sandbox;  // bwrap, when each run goes inside it (see ProbeSandbox)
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
};

// Whether `program` names an executable regular file; else false and the reason in `reason`.
bool IsRunnable(const std::filesystem::path& program, std::string& reason);

// Whether the sandbox (bwrap, found on PATH; its path in `program`) is installed and works here:
// installed is not enough, a container may forbid the namespaces it needs.
enum class Sandbox : std::uint8_t { kMissing, kRefused, kWorks };
Sandbox ProbeSandbox(std::filesystem::path& program);

// Whether a run can have a terminal as its standard output (ChildLimits::outputToTerminal): on
// POSIX; not on Windows (a pseudo console adds escape sequences of its own) nor on the page.
bool RunsOnTerminal();

// What contains each run, as the reports name it: "bwrap" (POSIX, inside it), "none" (POSIX
// without it), "job-object" (Windows).
std::string ContainmentName(const ChildLimits& limits);

// How many processes the user running this one has now (0 where that cannot be told).
std::uint64_t UserProcessCount();

// Runs `program` (an absolute path) with no arguments on `input` within `limits` and waits until
// it and everything it started has been stopped. Safe to call from several threads at once.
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
