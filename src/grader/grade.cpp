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

// The places a containment made, removed when the grading ends, however it ends.
class HeldContainment {
 public:
  explicit HeldContainment(Containment& containment) : containment_(containment) {}
  HeldContainment(const HeldContainment&) = delete;
  HeldContainment& operator=(const HeldContainment&) = delete;
  ~HeldContainment() { ReleaseContainment(containment_); }

 private:
  Containment& containment_;
};

// `name` numbered: "class.csv" as "class-2.csv".
std::string Numbered(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

// Written as the pictures are (console/files.h): a report folder students can write into may
// hold a link or a pipe at a report's name, and it is never followed. A name held by a folder,
// or in a folder with the sticky bit by another user's file, is left as it is: the file goes
// under the next free name ("-2", "-3", ...), which a line on standard error says.
bool WriteFile(console::Console& console, const fs::path& path, std::string_view content) {
  console::FileFolder folder;
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error = folder.Open(directory);
  const std::string name = path.filename().string();
  for (int number = 1; folder.open() && number <= 100; ++number) {
    const std::string tried = number == 1 ? name : Numbered(name, number);
    const console::FileToWrite file{.name = tried, .bytes = content};
    error = folder.WriteTogether(std::span(&file, 1)).error;
    if (!error) {
      if (number > 1) {
        console::ComplainWords(console, Text::kGradeFileWrittenElsewhere,
                               {path.string(), (directory / tried).string()});
      }
      return true;
    }
    if (error != std::errc::is_a_directory && error != std::errc::operation_not_permitted) {
      break;
    }
  }
  console::ComplainWords(console, Text::kDotFileNotWritten, {path.string(), error.message()});
  return false;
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
  console.out.Write("{");
  console.out.Write(ComparisonJson(CompareSession(texts[0], expected, texts[1])));
  console.out.Write("}\n");
  console.out.Flush();
  return kExitNormal;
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

// How the runs are shut in: bwrap where it works (unless --sandbox=none); without it, only as
// root (each run then has a user of its own) or where --sandbox=none chose it. Nullopt, after one
// line saying why and how to get a sandbox, when the runs cannot be shut in as asked; a line
// too where bwrap is installed but refused and root grades without it.
std::optional<Containment> ChooseContainment(console::Console& console,
                                             const GradeOptions& options, std::int32_t jobs) {
  ContainmentProblem problem;
  Containment containment = FindContainment(options.sandbox != SandboxUse::kNone, options.firstUid,
                                            static_cast<std::uint32_t>(jobs), problem);
  const auto refuse = [&](Text text, std::initializer_list<std::string_view> words) {
    console::ComplainWords(console, text, words);
    ReleaseContainment(containment);
    return std::nullopt;
  };
  if (problem.kind == ContainmentProblem::Kind::kUidTaken) {
    return refuse(Text::kGradeRunUidTaken, {problem.what});
  }
  if (problem.kind == ContainmentProblem::Kind::kNoPlaces) {
    return refuse(Text::kDotDirectoryUnusable, {problem.what, problem.reason});
  }
  const Sandbox found = containment.sandboxFound;
  if (containment.enclosure == Enclosure::kNone && options.sandbox != SandboxUse::kNone) {
    if (options.sandbox == SandboxUse::kRequire) {
      return found == Sandbox::kRefused ? refuse(Text::kGradeSandboxRefusedRequired, {})
                                        : refuse(Text::kGradeNoSandbox, {});
    }
    if (!containment.ownUsers) {
      return found == Sandbox::kRefused
                 ? refuse(Text::kGradeSandboxBlockedRefused, {containment.sandboxRefusal})
                 : refuse(Text::kGradeNoSandboxRefused, {});
    }
    if (found == Sandbox::kRefused) {
      console::Complain(console, Text::kGradeSandboxRefused);
    }
  }
  if (containment.oneAtATime) {
    containment.jobs = 1;
  }
  return containment;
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

// The limits each run gets: those asked for, the containment found, and where processes can
// only be counted for the user as a whole, room under the user's process limit for `jobs` runs
// at once beside what the user runs already.
ChildLimits RunLimits(const GradeOptions& options, const Containment& containment,
                      std::int32_t jobs) {
  ChildLimits limits;
  limits.wallMilliseconds = options.timeoutMilliseconds;
  limits.memoryBytes = options.memoryMiB << 20U;
  limits.diskBytes = options.diskMiB << 20U;
  limits.containment = containment;
  limits.processes = options.processes;
  if (containment.processes == LimitScope::kUser) {
    const std::uint64_t running = UserProcessCount();
    limits.processes =
        running > 0 ? running + options.processes * static_cast<std::uint64_t>(jobs + 1) : 0;
  }
  return limits;
}

// Each program's path as its runs start it (StageProgram); nullopt, after a line naming the
// first that could not be prepared, when one cannot.
std::optional<std::vector<fs::path>> StagePrograms(console::Console& console,
                                                   const Containment& containment,
                                                   const std::vector<fs::path>& programs) {
  std::vector<fs::path> staged;
  for (const fs::path& program : programs) {
    std::string reason;
    staged.push_back(StageProgram(containment, program, reason));
    if (staged.back().empty()) {
      console::ComplainWords(console, Text::kGradeProgramUnusable, {program.string(), reason});
      return std::nullopt;
    }
  }
  return staged;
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
  const auto work = [&](std::uint32_t job) {
    ChildLimits mine = limits;
    mine.job = job;  // its own user, where each job has one
    for (std::size_t task = next++; task < taskCount && StopSignal() == 0; task = next++) {
      const std::size_t p = task / sessions.size();
      const std::size_t s = task % sessions.size();
      SessionResult& result = results[p].sessions[s];
      result.run = RunContained(programs[p], sessions[s].input, mine);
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
      threads.emplace_back(work, static_cast<std::uint32_t>(t));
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
  Say(console, ContainmentLine(limits));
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
  if ((!options.csvFile.empty() && !WriteFile(console, options.csvFile, Csv(results, limits))) ||
      (!options.jsonFile.empty() &&
       !WriteFile(console, options.jsonFile, Json(options, sessions, results, limits)))) {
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
  const auto programs = RunnablePrograms(console, options.programs);
  if (!programs) {
    return kExitUsage;
  }
  const std::vector<GradingSession> sessions = MakeGradingSessions(options.seed, options.sessions);
  std::vector<std::string> expected;
  expected.reserve(sessions.size());
  for (const GradingSession& session : sessions) {
    expected.push_back(ExpectedOutput(session.input));
  }
  if (programs->empty()) {
    // Only the sessions to hand out: no program runs, nothing to shut in.
    return WriteSessions(console, options.sessionsDirectory, sessions, expected) ? kExitNormal
                                                                                 : kExitUsage;
  }
  if (!options.sessionsDirectory.empty()) {
    // The expected outputs are written after the runs, where none of them could read them; that
    // they can be is known now.
    console::FileFolder folder;
    if (const std::error_code error = folder.Open(options.sessionsDirectory)) {
      console::ComplainWords(console, Text::kDotDirectoryUnusable,
                             {options.sessionsDirectory.string(), error.message()});
      return kExitUsage;
    }
  }

  std::int32_t jobs =
      options.jobs > 0
          ? options.jobs
          : static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  auto containment = ChooseContainment(console, options, jobs);
  if (!containment) {
    return kExitUsage;
  }
  const HeldContainment held(*containment);
  if (containment->oneAtATime) {
    jobs = 1;
  }
  const auto staged = StagePrograms(console, *containment, *programs);
  if (!staged) {
    return kExitUsage;
  }
  const ChildLimits limits = RunLimits(options, *containment, jobs);
  if (const std::string notHeld = NotHeldLine(limits); !notHeld.empty()) {
    console.err.Write(EncodeForTerminal(notHeld, console.encoding()));
    console.err.Flush();
  }
  AdoptOrphans();
  StopRunsOnSignals();
  std::vector<ProgramResult> results =
      GradeAll(console, options, *staged, sessions, expected, limits, jobs);
  StopStrayChildren();
  if (const int stop = StopSignal(); stop != 0) {
    console::Complain(console, Text::kGradeStopped, {stop});
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }
  if (!options.sessionsDirectory.empty() &&
      !WriteSessions(console, options.sessionsDirectory, sessions, expected)) {
    return kExitUsage;
  }
  return Report(console, options, sessions, results, limits);
}

}  // namespace grader
