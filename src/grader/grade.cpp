#include "grader/grade.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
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
#include "grader/class_parts.h"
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

// How the runs are shut in: bwrap where it works (unless --sandbox=none); without it, only as
// root (each run then has a user of its own) or where --sandbox=none chose it. Nullopt, after one
// line saying why and how to get a sandbox, when the runs cannot be shut in as asked; a line
// too where bwrap is installed but refused and root grades without it.
std::optional<Containment> ChooseContainment(console::Console& console, const GradeOptions& options,
                                             std::int32_t jobs) {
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

// Runs every program (named `names[p]`) on every session, `jobs` runs at once (every (program,
// session) pair is one task; threads take the next until none is left or a stop signal came),
// comparing each output as it comes, and hands each program to `finished` (from the thread that
// finished it) once its last session is done; with standard error at a terminal, a progress line
// is drawn there meanwhile.
std::vector<ProgramResult> GradeAll(console::Console& console,
                                    const std::vector<std::string>& names,
                                    const std::vector<fs::path>& programs,
                                    const std::vector<GradingSession>& sessions,
                                    const std::vector<std::string>& expected,
                                    const ChildLimits& limits, std::int32_t jobs,
                                    const std::function<void(ProgramResult&)>& finished) {
  std::vector<ProgramResult> results(programs.size());
  std::vector<std::atomic<std::size_t>> left(programs.size());
  for (std::size_t p = 0; p < programs.size(); ++p) {
    results[p].program = names[p];
    results[p].sessions.resize(sessions.size());
    left[p] = sessions.size();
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
      if (--left[p] == 0 && StopSignal() == 0) {
        finished(results[p]);  // its last session: the program is finished
      }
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

// The programs a run to be resumed already graded, from its results file (`path`; none when
// empty): false (after a line) when it cannot be read, is no results file, or was graded under
// other conditions. A last line left half-written by a stopped run is cut off the file.
bool ResumedResults(console::Console& console, const fs::path& path,
                    const GradingConditions& conditions, std::vector<ProgramResult>& done,
                    GradingConditions& resumed) {
  if (path.empty()) {
    return true;
  }
  std::string text;
  if (const std::error_code error = ReadWholeFile(path, text)) {
    console::ComplainWords(console, Text::kGradeFileUnreadable, {path.string(), error.message()});
    return false;
  }
  auto file = ReadResultsFile(text);
  if (!file) {
    console::ComplainWords(console, Text::kPartsNotResults, {path.string()});
    return false;
  }
  // The runs' containment is known only once they are about to start: checked then.
  GradingConditions asked = conditions;
  asked.limits = file->conditions.limits;
  if (const std::string differ = DifferentCondition(file->conditions, asked, true);
      !differ.empty()) {
    console::ComplainWords(console, Text::kResumeDiffers, {path.string(), differ});
    return false;
  }
  if (file->wholeBytes < text.size()) {
    std::error_code error;
    fs::resize_file(path, file->wholeBytes, error);
  }
  done = std::move(file->results);
  resumed = std::move(file->conditions);
  return true;
}

// Opens the results file to append each program's result to; a new one (`fresh`) must be
// empty, and gets the conditions as its first line. False (after a line) when it cannot be.
bool OpenResults(console::Console& console, ResultsWriter& writer, const fs::path& path,
                 const GradingConditions& conditions, bool fresh) {
  std::error_code error;
  if (fresh && fs::exists(path, error) && fs::file_size(path, error) > 0) {
    console::ComplainWords(console, Text::kResultsFileNotEmpty, {path.string(), path.string()});
    return false;
  }
  return writer.Open(console, path) && (!fresh || writer.Append(ConditionsLine(conditions)));
}

}  // namespace

int ReportResults(console::Console& console, const GradeOptions& options,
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
       !WriteFile(console, options.jsonFile, Json(options, sessions, results, limits))) ||
      (!options.junitFile.empty() &&
       !WriteFile(console, options.junitFile, Junit(options, sessions, results, limits))) ||
      (!options.gradescopeFile.empty() && results.size() == 1 &&
       !WriteFile(console, options.gradescopeFile,
                  Gradescope(options, sessions, results.front(), limits)))) {
    return kExitUsage;
  }
  return allPassed ? kExitNormal : console::kExitGradeFailed;
}

bool IsGradeCommand(std::span<const char* const> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const char* arg) { return std::string_view(arg) == "--grade"; });
}

int RunGrade(console::Console& console, std::span<const char* const> args) {
  GradeOptions options = ParseGradeOptions(args);
  // Gradescope grades one submission; a run resumed goes on in the file it resumes.
  if (options.malformed.empty() && !options.gradescopeFile.empty() && options.programs.size() > 1) {
    options.malformed = "--gradescope";
  }
  if (options.malformed.empty() && !options.resumeFile.empty() && !options.resultsFile.empty() &&
      options.resumeFile != options.resultsFile) {
    options.malformed = "--resume";
  }
  if (!options.malformed.empty()) {
    console::ComplainWords(console, Text::kGradeOptionMalformed, {options.malformed});
    return kExitUsage;
  }
  if (options.help) {
    console::SayWords(console.out, Text::kGradeHelp, {});
    console::SayWords(console.out, Text::kJudgesHelp, {});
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
  const std::vector<GradingSession> sessions = MakeGradingSessions(options.seed, options.sessions);
  GradingConditions conditions = ConditionsOf(options, sessions, ChildLimits{});
  // This machine's part of the class, less what a resumed run already has.
  const std::vector<std::string> part =
      options.shards > 0 ? ShardPrograms(options.programs, options.shard, options.shards)
                         : options.programs;
  std::vector<ProgramResult> done;
  GradingConditions resumed;
  if (!ResumedResults(console, options.resumeFile, conditions, done, resumed)) {
    return kExitUsage;
  }
  std::vector<std::string> names;
  for (const std::string& program : part) {
    if (std::none_of(done.begin(), done.end(),
                     [&](const ProgramResult& result) { return result.program == program; })) {
      names.push_back(program);
    }
  }
  const auto programs = RunnablePrograms(console, names);
  if (!programs) {
    return kExitUsage;
  }
  std::vector<std::string> expected;
  expected.reserve(sessions.size());
  for (const GradingSession& session : sessions) {
    expected.push_back(ExpectedOutput(session.input));
  }
  if (options.programs.empty()) {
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
  // Chosen even where this part has nothing left to run, so that its results say how the
  // class's runs were shut in, as every part's must to be merged.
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
  conditions.limits = limits;
  if (!options.resumeFile.empty()) {
    if (const std::string differ = DifferentCondition(resumed, conditions, true); !differ.empty()) {
      console::ComplainWords(console, Text::kResumeDiffers, {options.resumeFile.string(), differ});
      return kExitUsage;
    }
  }
  ResultsWriter writer;
  const fs::path resultsFile =
      options.resultsFile.empty() ? options.resumeFile : options.resultsFile;
  if (!resultsFile.empty() &&
      !OpenResults(console, writer, resultsFile, conditions, options.resumeFile.empty())) {
    return kExitUsage;
  }
  if (const std::string notHeld = NotHeldLine(limits); !notHeld.empty()) {
    console.err.Write(EncodeForTerminal(notHeld, console.encoding()));
    console.err.Flush();
  }
  AdoptOrphans();
  StopRunsOnSignals();
  std::vector<ProgramResult> graded = GradeAll(console, names, *staged, sessions, expected, limits,
                                               jobs, [&](ProgramResult& result) {
                                                 if (writer.open()) {
                                                   Tally(result, sessions, options.accept);
                                                   writer.Append(ResultLine(result));
                                                 }
                                               });
  StopStrayChildren();
  if (const int stop = StopSignal(); stop != 0) {
    console::Complain(console, Text::kGradeStopped, {stop});
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }
  if (!options.sessionsDirectory.empty() &&
      !WriteSessions(console, options.sessionsDirectory, sessions, expected)) {
    return kExitUsage;
  }
  // This part's programs in the order given, those of the resumed run among them.
  std::vector<ProgramResult> results;
  for (const std::string& program : part) {
    for (std::vector<ProgramResult>* from : {&done, &graded}) {
      for (ProgramResult& result : *from) {
        if (result.program == program && !result.sessions.empty()) {
          results.push_back(std::move(result));
          result.sessions.clear();
        }
      }
    }
  }
  return ReportResults(console, options, sessions, results, limits);
}

}  // namespace grader
