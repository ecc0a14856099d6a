// The grader's command line: `--grade [OPTIONS] PROGRAM...`, read into one record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "grader/child/child.h"
#include "grader/sessions.h"
#include "grader/verdicts.h"

namespace grader {

// Whether the programs run inside bwrap: where it works (auto), or never without it (require),
// or never (none).
enum class SandboxUse : std::uint8_t { kAuto, kRequire, kNone };

// What `--grade` was asked to do; every field has the value it has when its option is not given.
struct GradeOptions {
  std::uint32_t seed = kDefaultGradingSeed;
  std::int32_t sessions = kDefaultSessionCount;
  std::int32_t timeoutMilliseconds = 2000;
  Verdict accept = kDefaultAccept;
  std::int32_t jobs = 0;  // 0: one per processor
  bool verbose = false;
  bool help = false;
  std::filesystem::path reportDirectory;
  std::filesystem::path csvFile;
  std::filesystem::path jsonFile;
  std::filesystem::path sessionsDirectory;
  std::filesystem::path junitFile;       // --junit: JUnit XML, a testsuite per program
  std::filesystem::path gradescopeFile;  // --gradescope: results.json of the one program
  std::int32_t shard = 0;                // --shard K/N: part K of N; 0: the whole class
  std::int32_t shards = 0;
  std::filesystem::path resultsFile;  // --results-jsonl: each program's result as it finishes
  std::filesystem::path resumeFile;   // --resume: the results file of a run to go on with
  std::filesystem::path sessionsInDirectory;  // --sessions-in: the teacher's sessions, not drawn
  bool requireEnd = false;  // a run that does not end in an open session fails the program
  SandboxUse sandbox = SandboxUse::kAuto;
  // Each run's limits, where the machine lets them hold for the run as a whole (see
  // FindContainment): memory and disk in MiB, processes.
  std::uint64_t memoryMiB = 1024;
  std::uint64_t diskMiB = 64;
  std::uint64_t processes = 64;
  std::uint32_t firstUid = kDefaultFirstRunUid;  // the runs' users, where the grader is root
  std::vector<std::string> programs;
  std::string malformed;  // the option that is wrong; empty: none
  // --check INPUT OUTPUT: one session's input and a program's output for it, compared alone
  std::vector<std::string> check;
};

// Reads the arguments after the program's name ("--grade" among them). A value may follow its
// option or be joined to it by "="; the first argument that is wrong is kept in `malformed`.
GradeOptions ParseGradeOptions(std::span<const char* const> args);

}  // namespace grader
