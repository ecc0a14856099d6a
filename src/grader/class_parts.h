// A class graded in parts, on the engines teachers already have (GNU parallel over ssh, a Slurm
// job array, a Kubernetes indexed Job): no scheduler of our own, only three rules every machine
// follows alike.
//   --shard K/N         grades part K of N of the PROGRAM list: the paths as given, sorted
//                       bytewise, part K holding those from floor((K-1)*M/N) to floor(K*M/N)-1
//                       (from 0, M programs), so that any machine computes the same parts.
//   --results-jsonl F   appends each program's result to F as one line as soon as the program is
//                       finished, after a first line that holds the grading's conditions;
//   --resume F          reads F, grades only the programs not in it, and appends to it (a line a
//                       stopped run left half-written is dropped first);
//   --merge F...        makes of the parts the reports, CSV, JSON and JUnit one run would have
//                       written, programs in one run's order, refusing parts graded under other
//                       conditions (version, seed, sessions, accepted layer, time limit, the
//                       runs' containment and limits).
// Each line holds all a report says of a program (standard error as base64, since it may be any
// bytes), so that a merged report is the one run's, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "grader/child/child.h"
#include "grader/options.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

// Part `part` (from 1) of `parts` of `given`, in the order given (see above).
std::vector<std::string> ShardPrograms(const std::vector<std::string>& given, std::int32_t part,
                                       std::int32_t parts);

// The conditions a grading ran under: a results file's first line.
struct GradingConditions {
  std::string version;
  std::uint32_t seed = 0;
  Verdict accept = Verdict::kEncoding;
  std::int32_t timeoutMilliseconds = 0;
  std::vector<GradingSession> sessions;
  std::vector<std::string> programs;  // the whole class, as given
  std::int32_t shard = 0;             // 0: not a part
  std::int32_t shards = 0;
  ChildLimits limits;  // how the runs were shut in and what bounded them
  std::string source;  // where the sessions came from: "seed", or the folder of --sessions-in
  bool requireEnd = false;
};

// The conditions of the grading `options` asks for on `sessions`, its runs under `limits`.
GradingConditions ConditionsOf(const GradeOptions& options,
                               const std::vector<GradingSession>& sessions,
                               const ChildLimits& limits);

// The first condition in which `a` and `b` differ ("version", "seed", "sessions", "accept",
// "timeout", "require-end", "programs": the class as a set; "containment": how the runs were shut
// in and their limits, which every report of the class names; with `sameShard`, also "shard"), or
// "" when none.
std::string DifferentCondition(const GradingConditions& a, const GradingConditions& b,
                               bool sameShard);

// A results file read back: its conditions, each program's result (tallied under them), and how
// many of its bytes are whole lines.
struct ResultsFile {
  GradingConditions conditions;
  std::vector<ProgramResult> results;
  std::size_t wholeBytes = 0;
};

// Reads a results file's text; nullopt when its first line is not a results file's, or a whole
// line after it is not a program's result. A last line without its line end is left out.
std::optional<ResultsFile> ReadResultsFile(std::string_view text);

// One line of a results file.
std::string ConditionsLine(const GradingConditions& conditions);
std::string ResultLine(const ProgramResult& result);

// Appends lines to a results file, whole and at once, from any thread.
class ResultsWriter {
 public:
  ResultsWriter() = default;
  ResultsWriter(const ResultsWriter&) = delete;
  ResultsWriter& operator=(const ResultsWriter&) = delete;

  // Opens `path` to append to (made when missing); false (after a line on standard error) when
  // it cannot be, or is something else than a regular file.
  bool Open(console::Console& console, const std::filesystem::path& path);
  bool open() const { return file_.is_open(); }

  // Appends `line` and its line end, flushed at once; false when it could not be written.
  bool Append(std::string_view line);

 private:
  std::ofstream file_;
  std::mutex mutex_;
};

// Whether the arguments ask for a merge: "--merge" among them.
bool IsMergeCommand(std::span<const char* const> args);

// `--merge FILE... [--report DIR] [--csv FILE] [--json FILE] [--junit FILE] [--gradescope FILE]
// [--verbose]`: as ReportResults after one run; kExitUsage when a part cannot be read, is graded
// under other conditions than the first, or a program of the class has no result.
int RunMerge(console::Console& console, std::span<const char* const> args);

}  // namespace grader
