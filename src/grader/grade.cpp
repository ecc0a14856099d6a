#include "grader/grade.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/exit_status.h"
#include "console/files.h"
#include "console/texts.h"
#include "grader/child/child.h"
#include "grader/compare.h"
#include "grader/decode.h"
#include "grader/options.h"
#include "grader/reports.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

using console::kExitNormal;
using console::kExitUsage;

namespace {

using console::Text;
namespace fs = std::filesystem;

// Written as the pictures are (console/files.h): a report folder students can write into may
// hold a link or a pipe at a report's name, and it is never followed.
bool WriteFile(console::Console& console, const fs::path& path, std::string_view content) {
  console::FileFolder folder;
  std::error_code error = folder.Open(path.has_parent_path() ? path.parent_path() : fs::path("."));
  if (!error) {
    const std::string name = path.filename().string();
    const console::FileToWrite file{.name = name, .bytes = content};
    error = folder.WriteTogether(std::span(&file, 1)).error;
  }
  if (error) {
    console::ComplainWords(console, Text::kDotFileNotWritten, {path.string(), error.message()});
    return false;
  }
  return true;
}

void Say(console::Console& console, std::string_view utf8) {
  console.out.Write(EncodeForTerminal(utf8, console.encoding()));
}

// The page's self-check: one session's input and the output a student pasted for it, compared
// as text with this program's output (in UTF-8, as the page shows it); one JSON object out.
int CheckOne(console::Console& console, const fs::path& inputFile, const fs::path& outputFile) {
  std::string texts[2];
  const fs::path* files[2] = {&inputFile, &outputFile};
  for (int k = 0; k < 2; ++k) {
    std::ifstream file(*files[k], std::ios::binary);
    texts[k].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
      console::ComplainWords(console, Text::kGradeFileUnreadable,
                             {files[k]->string(), std::generic_category().message(errno)});
      return kExitUsage;
    }
  }
  const std::string expected = ExpectedOutput(texts[0], console::Encoding::kUtf8);
  const Comparison comparison = CompareSession(texts[0], expected, texts[1]);
  console.out.Write("{");
  console.out.Write(ComparisonJson(comparison));
  console.out.Write(", " + ComparisonMoreJson(comparison) + ", " + CheckWordsJson(comparison));
  console.out.Write("}\n");
  console.out.Flush();
  return kExitNormal;
}

// Each program's absolute path, and why it cannot be run (empty when it can): one that cannot
// is graded not-runnable, the others as ever.
struct ProgramToGrade {
  fs::path path;
  std::string notRunnable;
};

std::vector<ProgramToGrade> ProgramsToGrade(const std::vector<std::string>& given) {
  std::vector<ProgramToGrade> programs;
  for (const std::string& program : given) {
    std::error_code error;
    ProgramToGrade checked{.path = fs::absolute(program, error), .notRunnable = {}};
    if (!IsRunnable(program, checked.notRunnable) && checked.notRunnable.empty()) {
      checked.notRunnable = "cannot be run";
    }
    programs.push_back(std::move(checked));
  }
  return programs;
}

// bwrap where it works (its path), else an empty path; where it is installed but refused (a
// container without namespaces) one line says so before grading goes on without it. Nullopt
// when --sandbox=require cannot be met (the line says why).
std::optional<fs::path> ChooseSandbox(console::Console& console, SandboxUse use) {
  fs::path sandbox;
  if (use == SandboxUse::kNone) {
    return sandbox;
  }
  const Sandbox state = ProbeSandbox(sandbox);
  if (state == Sandbox::kWorks) {
    return sandbox;
  }
  if (use == SandboxUse::kRequire) {
    console::Complain(console, state == Sandbox::kRefused ? Text::kGradeSandboxRefusedRequired
                                                          : Text::kGradeNoSandbox);
    return std::nullopt;
  }
  if (state == Sandbox::kRefused) {
    console::Complain(console, Text::kGradeSandboxRefused);
  }
  return fs::path();
}

// Each session's input and this program's output for it, as NAME.in and NAME.expected in
// `directory` (--sessions-out); false when one could not be written (a line names it).
bool WriteSessions(console::Console& console, const fs::path& directory,
                   const std::vector<GradingSession>& sessions,
                   const std::vector<std::string>& expected) {
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const fs::path base = directory / sessions[s].name;
    if (!WriteFile(console, fs::path(base).concat(".in"), sessions[s].input) ||
        !WriteFile(console, fs::path(base).concat(".expected"), expected[s])) {
      return false;
    }
  }
  return true;
}

// The limits each run gets: the time limit asked for, the sandbox, and room under the user's
// process limit for `jobs` runs at once beside what the user runs already.
ChildLimits RunLimits(const GradeOptions& options, const fs::path& sandbox, std::int32_t jobs) {
  ChildLimits limits;
  limits.wallMilliseconds = options.timeoutMilliseconds;
  limits.sandbox = sandbox;
  const std::uint64_t running = UserProcessCount();
  limits.processes = running > 0 ? running + 64 * static_cast<std::uint64_t>(jobs) + 64 : 0;
  return limits;
}

// Runs `task(k)` for k from 0 to `count` - 1, `jobs` at once (threads take the next until none
// is left or a stop signal came); with standard error at a terminal, a progress line is drawn
// there meanwhile.
template <typename Task>
void RunTasks(console::Console& console, std::size_t count, std::int32_t jobs, Task task) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  const auto work = [&] {
    for (std::size_t k = next++; k < count && StopSignal() == 0; k = next++) {
      task(k);
      ++done;
    }
  };
  const bool progress = ErrorIsTerminal() && count > 0;
  {
    std::vector<std::thread> threads;
    const auto threadCount = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
    for (std::size_t t = 0; t < threadCount; ++t) {
      threads.emplace_back(work);
    }
    while (progress && done < count && StopSignal() == 0) {
      console.err.Write("\r");  // back to the start of the progress line
      console.err.Write(EncodeForTerminal(
          Format(Text::kGradeProgress, {std::to_string(done.load()), std::to_string(count)}),
          console.encoding()));
      console.err.Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  if (progress) {
    console.err.Write("\r\x1b[K");  // ESC [ K erases the progress line
    console.err.Flush();
  }
}

// Runs every program on every session (every (program, session) pair is one task), comparing
// each output as it comes; a program that cannot be run is graded not-runnable without a run.
// `finished` tells, per program, whether all its runs ended before a stop signal came.
std::vector<ProgramResult> GradeAll(console::Console& console, const GradeOptions& options,
                                    const std::vector<ProgramToGrade>& programs,
                                    const std::vector<GradingSession>& sessions,
                                    const std::vector<std::string>& expected,
                                    const ChildLimits& limits, std::int32_t jobs,
                                    std::vector<bool>& finished) {
  std::vector<ProgramResult> results(programs.size());
  for (std::size_t p = 0; p < programs.size(); ++p) {
    results[p].program = options.programs[p];
    results[p].notRunnable = programs[p].notRunnable;
    results[p].sessions.resize(sessions.size());
  }
  const std::size_t taskCount = programs.size() * sessions.size();
  std::vector<char> completed(taskCount, 0);  // not vector<bool>: set from several threads
  RunTasks(console, taskCount, jobs, [&](std::size_t task) {
    const std::size_t p = task / sessions.size();
    const std::size_t s = task % sessions.size();
    SessionResult& result = results[p].sessions[s];
    if (!programs[p].notRunnable.empty()) {
      result.run.startError = programs[p].notRunnable;
      result.comparison.verdict = Verdict::kNotRunnable;
    } else {
      const auto start = std::chrono::steady_clock::now();
      result.run = RunContained(programs[p].path, sessions[s].input, limits);
      result.milliseconds =
          static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
      result.comparison = CompareSession(sessions[s].input, expected[s], result.run.out,
                                         StoppedVerdict(result.run));
    }
    // A run the stop signal ended is no result.
    completed[task] = StopSignal() == 0 ? 1 : 0;
  });
  finished.assign(programs.size(), true);
  for (std::size_t task = 0; task < taskCount; ++task) {
    if (completed[task] == 0) {
      finished[task / sessions.size()] = false;
    }
  }
  return results;
}

// The failures described on the terminal (every one, for a single program or with --verbose) or
// in a report (the first few): those that crashed, and those that ran out of time in a graded
// session, are run once more with a terminal as standard output, where their output leaves its
// buffer line by line, for the description alone. An output stopped at its limit has already been
// read past what a buffer held; an open session's text is not compared, and what a run that did
// not end there was given the description says (the lines typed), so neither is run again: a
// second time limit each would cost most.
void RunFailuresOnTerminal(console::Console& console, const GradeOptions& options,
                           const std::vector<GradingSession>& sessions,
                           const std::vector<std::string>& expected, ChildLimits limits,
                           std::int32_t jobs, const std::vector<ProgramToGrade>& programs,
                           std::vector<ProgramResult>& results) {
  const bool all = options.verbose || results.size() == 1;
  if (!RunsOnTerminal() || (!all && options.reportDirectory.empty())) {
    return;
  }
  std::vector<std::pair<std::size_t, std::size_t>> again;  // (program, session)
  for (std::size_t p = 0; p < results.size(); ++p) {
    const std::vector<std::size_t> failed = FailedSessions(sessions, results[p], options.accept);
    for (std::size_t k = 0; k < failed.size() && (all || k < kDescribedFailures); ++k) {
      const Verdict verdict = results[p].sessions[failed[k]].comparison.verdict;
      const bool graded = sessions[failed[k]].kind == SessionKind::kGraded;
      if (verdict == Verdict::kCrash || (verdict == Verdict::kTimeout && graded)) {
        again.emplace_back(p, failed[k]);
      }
    }
  }
  limits.outputToTerminal = true;
  RunTasks(console, again.size(), jobs, [&](std::size_t k) {
    const auto [p, s] = again[k];
    SessionResult& result = results[p].sessions[s];
    ChildRun run = RunContained(programs[p].path, sessions[s].input, limits);
    if (StopSignal() == 0 && run.started) {
      result.terminalComparison =
          CompareSession(sessions[s].input, expected[s], run.out, StoppedVerdict(run));
      result.terminalRun = std::move(run);
    }
  });
}

// Tallies each program and says its line (with its failures when there is one program or
// --verbose), then the authors that more than one program shows, then writes the reports, the
// CSV and the JSON asked for. Returns the status: 0 when every program passed every graded
// session, kExitGradeFailed when one did not or a report was lost, kExitUsage when the CSV or the
// JSON could not be written.
int Report(console::Console& console, const GradeOptions& options, const GradingSettings& settings,
           const std::vector<GradingSession>& sessions, std::vector<ProgramResult>& results,
           const ChildLimits& limits, bool describe) {
  bool allPassed = true;
  std::vector<std::string> taken;
  for (ProgramResult& result : results) {
    Tally(result, sessions, options.accept, options.requireEnd);
    allPassed = allPassed && result.passedAll;
    Say(console, ProgramLine(result, sessions));
    if (describe) {
      for (const std::size_t s : FailedSessions(sessions, result, options.accept)) {
        Say(console, DescribeFailure(sessions[s], result.sessions[s], limits));
      }
    }
    if (!options.reportDirectory.empty() &&
        !WriteFile(console, options.reportDirectory / ReportName(result.program, taken),
                   FullReport(settings, options.verbose, sessions, result, limits))) {
      allPassed = false;
    }
  }
  Say(console, SameAuthors(results));
  console.out.Flush();
  if ((!options.csvFile.empty() && !WriteFile(console, options.csvFile, Csv(settings, results))) ||
      (!options.jsonFile.empty() &&
       !WriteFile(console, options.jsonFile, Json(settings, sessions, results)))) {
    return kExitUsage;
  }
  return allPassed ? kExitNormal : console::kExitGradeFailed;
}

}  // namespace

bool IsGradeCommand(std::span<const char* const> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const char* arg) { return std::string_view(arg) == "--grade"; });
}

int RunGrade(console::Console& console, std::span<const char* const> args) {
  const GradeOptions options = ParseGradeOptions(args);
  if (!options.malformed.empty()) {
    console::ComplainWords(console, Text::kGradeOptionMalformed, {options.malformed});
    return kExitUsage;
  }
  if (options.help) {
    console::SayWords(console.out, Text::kGradeHelp, {});
    console.out.Flush();
    return kExitNormal;
  }
  if (!options.check.empty()) {
    return CheckOne(console, options.check[0], options.check[1]);
  }
  if (options.programs.empty() && options.sessionsDirectory.empty()) {
    console::Complain(console, Text::kGradeNoPrograms);
    return kExitUsage;
  }
  std::vector<GradingSession> sessions;
  if (!options.sessionsInDirectory.empty()) {
    ReadSessions read = ReadGradingSessions(options.sessionsInDirectory);
    if (!read.refused.empty()) {
      console::ComplainWords(console,
                             read.refused == options.sessionsInDirectory.string()
                                 ? Text::kGradeSessionsUnreadable
                                 : Text::kGradeSessionRefused,
                             {read.refused, read.reason});
      return kExitUsage;
    }
    sessions = std::move(read.sessions);
  } else {
    sessions = MakeGradingSessions(options.seed, options.sessions);
  }
  const std::vector<ProgramToGrade> programs = ProgramsToGrade(options.programs);
  const bool anyRunnable = std::any_of(programs.begin(), programs.end(), [](const auto& program) {
    return program.notRunnable.empty();
  });
  const auto sandbox = anyRunnable ? ChooseSandbox(console, options.sandbox) : fs::path();
  if (!sandbox) {
    return kExitUsage;
  }

  std::vector<std::string> expected;
  expected.reserve(sessions.size());
  for (const GradingSession& session : sessions) {
    expected.push_back(ExpectedOutput(session.input));
  }
  if (!options.sessionsDirectory.empty() &&
      !WriteSessions(console, options.sessionsDirectory, sessions, expected)) {
    return kExitUsage;
  }
  if (programs.empty()) {
    return kExitNormal;
  }

  const std::int32_t jobs =
      options.jobs > 0
          ? options.jobs
          : static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  const ChildLimits limits = RunLimits(options, *sandbox, jobs);
  AdoptOrphans();
  StopRunsOnSignals();
  std::vector<bool> finished;
  std::vector<ProgramResult> results =
      GradeAll(console, options, programs, sessions, expected, limits, jobs, finished);
  RunFailuresOnTerminal(console, options, sessions, expected, limits, jobs, programs, results);
  StopStrayChildren();
  const GradingSettings settings{
      .version = GRAPH_DEMO_VERSION,
      .seed = options.seed,
      .sessions = sessions.size(),
      .source = options.sessionsInDirectory.empty() ? "seed" : options.sessionsInDirectory.string(),
      .accept = options.accept,
      .timeoutMilliseconds = options.timeoutMilliseconds,
      .containment = ContainmentName(limits),
      .requireEnd = options.requireEnd,
      .incomplete = StopSignal() != 0};
  const bool describe = options.verbose || results.size() == 1;
  if (const int stop = StopSignal(); stop != 0) {
    // The programs graded whole before the signal came are written, marked incomplete.
    console::Complain(console, Text::kGradeStopped, {stop});
    std::vector<ProgramResult> done;
    for (std::size_t p = 0; p < results.size(); ++p) {
      if (finished[p]) {
        done.push_back(std::move(results[p]));
      }
    }
    Report(console, options, settings, sessions, done, limits, describe);
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }
  return Report(console, options, settings, sessions, results, limits, describe);
}

}  // namespace grader
