#include "grader/grade.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/exit_status.h"
#include "console/texts.h"
#include "grader/child/child.h"
#include "grader/compare.h"
#include "grader/decode.h"
#include "grader/grade_files.h"
#include "grader/lms_formats.h"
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

void Say(console::Console& console, std::string_view utf8) {
  console.out.Write(EncodeForTerminal(utf8, console.encoding()));
}

// The page's self-check: one session's input and the output a student pasted for it, compared
// as text with this program's output (in UTF-8, as the page shows it); one JSON object out, and
// the status says whether the verdict passes under `accept` (0) or not (kExitGradeFailed).
int CheckOne(console::Console& console, const fs::path& inputFile, const fs::path& outputFile,
             Verdict accept) {
  std::string texts[2];
  const fs::path* files[2] = {&inputFile, &outputFile};
  for (int k = 0; k < 2; ++k) {
    if (const std::error_code error = ReadWholeFile(*files[k], texts[k])) {
      console::ComplainWords(console, Text::kGradeFileUnreadable,
                             {files[k]->string(), error.message()});
      return kExitUsage;
    }
  }
  const std::string expected = ExpectedOutput(texts[0], console::Encoding::kUtf8);
  const Comparison comparison = CompareSession(texts[0], expected, texts[1]);
  console.out.Write("{");
  console.out.Write(ComparisonJson(comparison));
  console.out.Write("}\n");
  console.out.Flush();
  return Passes(comparison.verdict, accept) ? kExitNormal : console::kExitGradeFailed;
}

// The programs' absolute paths, each checked to be runnable; nullopt (after a line on standard
// error naming the first that is not) when one cannot be run.
std::optional<std::vector<fs::path>> RunnablePrograms(console::Console& console,
                                                      const std::vector<std::string>& given) {
  std::vector<fs::path> programs;
  for (const std::string& program : given) {
    std::string reason;
    std::error_code error;
    if (!IsRunnable(program, reason)) {
      console::ComplainWords(console, Text::kGradeProgramUnusable, {program, reason});
      return std::nullopt;
    }
    programs.push_back(fs::absolute(program, error));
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

// Runs every program on every session, `jobs` runs at once (every (program, session) pair is one
// task; threads take the next until none is left or a stop signal came), comparing each output
// as it comes; with standard error at a terminal, a progress line is drawn there meanwhile.
std::vector<ProgramResult> GradeAll(console::Console& console, const GradeOptions& options,
                                    const std::vector<fs::path>& programs,
                                    const std::vector<GradingSession>& sessions,
                                    const std::vector<std::string>& expected,
                                    const ChildLimits& limits, std::int32_t jobs) {
  std::vector<ProgramResult> results(programs.size());
  for (std::size_t p = 0; p < programs.size(); ++p) {
    results[p].program = options.programs[p];
    results[p].sessions.resize(sessions.size());
  }
  const std::size_t taskCount = programs.size() * sessions.size();
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  const auto work = [&] {
    for (std::size_t task = next++; task < taskCount && StopSignal() == 0; task = next++) {
      const std::size_t p = task / sessions.size();
      const std::size_t s = task % sessions.size();
      SessionResult& result = results[p].sessions[s];
      result.run = RunContained(programs[p], sessions[s].input, limits);
      result.comparison = CompareSession(sessions[s].input, expected[s], result.run.out,
                                         StoppedVerdict(result.run));
      ++done;
    }
  };
  const bool progress = ErrorIsTerminal();
  {
    std::vector<std::thread> threads;
    const auto threadCount = std::min<std::size_t>(static_cast<std::size_t>(jobs), taskCount);
    for (std::size_t t = 0; t < threadCount; ++t) {
      threads.emplace_back(work);
    }
    while (progress && done < taskCount && StopSignal() == 0) {
      console.err.Write("\r");  // back to the start of the progress line
      console.err.Write(EncodeForTerminal(
          Format(Text::kGradeProgress, {std::to_string(done.load()), std::to_string(taskCount)}),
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
  return results;
}

// Tallies each program and says its line (with its failures when there is one program or
// --verbose), then writes the reports, the CSV and the JSON asked for. Returns the status: 0
// when every program passed every graded session, kExitGradeFailed when one did not or a report
// was lost, kExitUsage when the CSV or the JSON could not be written.
int Report(console::Console& console, const GradeOptions& options,
           const std::vector<GradingSession>& sessions, std::vector<ProgramResult>& results,
           const ChildLimits& limits) {
  bool allPassed = true;
  std::vector<std::string> taken;
  for (ProgramResult& result : results) {
    Tally(result, sessions, options.accept);
    allPassed = allPassed && result.passedAll;
    Say(console, ProgramLine(result));
    if (options.verbose || results.size() == 1) {
      for (std::size_t s = 0; s < sessions.size(); ++s) {
        if (!Passes(result.sessions[s].comparison.verdict, options.accept)) {
          Say(console, DescribeFailure(sessions[s], result.sessions[s], limits));
        }
      }
    }
    if (!options.reportDirectory.empty() &&
        !WriteFile(console, options.reportDirectory / ReportName(result.program, taken),
                   FullReport(options, sessions, result, limits))) {
      allPassed = false;
    }
  }
  console.out.Flush();
  if ((!options.csvFile.empty() && !WriteFile(console, options.csvFile, Csv(results))) ||
      (!options.jsonFile.empty() &&
       !WriteFile(console, options.jsonFile, Json(options, sessions, results))) ||
      (!options.junitFile.empty() &&
       !WriteFile(console, options.junitFile, Junit(options, sessions, results, limits))) ||
      (!options.gradescopeFile.empty() && results.size() == 1 &&
       !WriteFile(console, options.gradescopeFile,
                  Gradescope(options, sessions, results.front(), limits)))) {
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
    return CheckOne(console, options.check[0], options.check[1], options.accept);
  }
  if (options.programs.empty() && options.sessionsDirectory.empty()) {
    console::Complain(console, Text::kGradeNoPrograms);
    return kExitUsage;
  }
  const auto programs = RunnablePrograms(console, options.programs);
  if (!programs) {
    return kExitUsage;
  }
  const auto sandbox = programs->empty() ? fs::path() : ChooseSandbox(console, options.sandbox);
  if (!sandbox) {
    return kExitUsage;
  }

  const std::vector<GradingSession> sessions = MakeGradingSessions(options.seed, options.sessions);
  std::vector<std::string> expected;
  expected.reserve(sessions.size());
  for (const GradingSession& session : sessions) {
    expected.push_back(ExpectedOutput(session.input));
  }
  if (!options.sessionsDirectory.empty() &&
      !WriteSessions(console, options.sessionsDirectory, sessions, expected)) {
    return kExitUsage;
  }
  if (programs->empty()) {
    return kExitNormal;
  }

  const std::int32_t jobs =
      options.jobs > 0
          ? options.jobs
          : static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  const ChildLimits limits = RunLimits(options, *sandbox, jobs);
  AdoptOrphans();
  StopRunsOnSignals();
  std::vector<ProgramResult> results =
      GradeAll(console, options, *programs, sessions, expected, limits, jobs);
  StopStrayChildren();
  if (const int stop = StopSignal(); stop != 0) {
    console::Complain(console, Text::kGradeStopped, {stop});
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }
  return Report(console, options, sessions, results, limits);
}

}  // namespace grader
