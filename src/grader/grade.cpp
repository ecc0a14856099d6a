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
  console.out.Write(", " + ComparisonMoreJson(comparison) + ", " + CheckWordsJson(comparison));
  console.out.Write("}\n");
  console.out.Flush();
  return Passes(comparison.verdict, accept) ? kExitNormal : console::kExitGradeFailed;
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

// Each program's path as its runs start it (StageProgram); one that cannot be prepared is graded
// not-runnable, with the reason.
void StagePrograms(const Containment& containment, std::vector<ProgramToGrade>& programs) {
  for (ProgramToGrade& program : programs) {
    if (!program.notRunnable.empty()) {
      continue;
    }
    std::string reason;
    fs::path staged = StageProgram(containment, program.path, reason);
    if (staged.empty()) {
      program.notRunnable = reason.empty() ? "cannot be prepared" : reason;
    } else {
      program.path = std::move(staged);
    }
  }
}

// Runs `task(k, job)` for k from 0 to `count` - 1, `jobs` at once (threads take the next until
// none is left or a stop signal came; `job` says which thread, from 0); with standard error at a
// terminal, a progress line is drawn there meanwhile.
template <typename Task>
void RunTasks(console::Console& console, std::size_t count, std::int32_t jobs, Task task) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  const auto work = [&](std::uint32_t job) {
    for (std::size_t k = next++; k < count && StopSignal() == 0; k = next++) {
      task(k, job);
      ++done;
    }
  };
  const bool progress = ErrorIsTerminal() && count > 0;
  {
    std::vector<std::thread> threads;
    const auto threadCount = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
    for (std::size_t t = 0; t < threadCount; ++t) {
      threads.emplace_back(work, static_cast<std::uint32_t>(t));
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

// The failures of one program described on the terminal (every one, for a single program or with
// --verbose) or in a report (the first few): those that crashed, and those that ran out of time
// in a graded session, are run once more with a terminal as standard output, where their output
// leaves its buffer line by line, for the description alone. An output stopped at its limit has
// already been read past what a buffer held; an open session's text is not compared, and what a
// run that did not end there was given the description says (the lines typed), so neither is run
// again: a second time limit each would cost most.
void RunFailuresOnTerminal(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                           const std::vector<std::string>& expected, ChildLimits limits,
                           const fs::path& program, ProgramResult& result) {
  // A results file holds all a report may show: its part's merge may write reports.
  const bool kept = !options.resultsFile.empty() || !options.resumeFile.empty();
  const bool all = options.verbose || options.programs.size() == 1;
  if (!RunsOnTerminal() || (!all && options.reportDirectory.empty() && !kept)) {
    return;
  }
  limits.outputToTerminal = true;
  const std::vector<std::size_t> failed = FailedSessions(sessions, result, options.accept);
  for (std::size_t k = 0; k < failed.size() && (all || k < kDescribedFailures); ++k) {
    const std::size_t s = failed[k];
    SessionResult& session = result.sessions[s];
    const Verdict verdict = session.comparison.verdict;
    const bool graded = sessions[s].kind == SessionKind::kGraded;
    if (StopSignal() != 0 ||
        !(verdict == Verdict::kCrash || (verdict == Verdict::kTimeout && graded))) {
      continue;
    }
    ChildRun run = RunContained(program, sessions[s].input, limits);
    if (StopSignal() == 0 && run.started) {
      session.terminalComparison =
          CompareSession(sessions[s].input, expected[s], run.out, StoppedVerdict(run));
      session.terminalRun = std::move(run);
    }
  }
}

// Runs every program on every session (every (program, session) pair is one task), comparing
// each output as it comes; a program that cannot be run is graded not-runnable without a run.
// Once a program's last session is done, its failures are run again under a terminal where they
// are to be described (RunFailuresOnTerminal) and it is handed to `finished`, from the thread
// that finished it. `whole` tells, per program, whether all its runs ended before a stop signal
// came.
std::vector<ProgramResult> GradeAll(
    console::Console& console, const GradeOptions& options, const std::vector<std::string>& names,
    const std::vector<ProgramToGrade>& programs, const std::vector<GradingSession>& sessions,
    const std::vector<std::string>& expected, const ChildLimits& limits, std::int32_t jobs,
    const std::function<void(ProgramResult&)>& finished, std::vector<bool>& whole) {
  std::vector<ProgramResult> results(programs.size());
  std::vector<std::atomic<std::size_t>> left(programs.size());
  for (std::size_t p = 0; p < programs.size(); ++p) {
    results[p].program = names[p];
    results[p].notRunnable = programs[p].notRunnable;
    results[p].sessions.resize(sessions.size());
    left[p] = sessions.size();
  }
  const std::size_t taskCount = programs.size() * sessions.size();
  std::vector<char> completed(taskCount, 0);  // not vector<bool>: set from several threads
  RunTasks(console, taskCount, jobs, [&](std::size_t task, std::uint32_t job) {
    ChildLimits mine = limits;
    mine.job = job;  // its own user, where each job has one
    const std::size_t p = task / sessions.size();
    const std::size_t s = task % sessions.size();
    SessionResult& result = results[p].sessions[s];
    if (!programs[p].notRunnable.empty()) {
      result.run.startError = programs[p].notRunnable;
      result.comparison.verdict = Verdict::kNotRunnable;
    } else {
      const auto start = std::chrono::steady_clock::now();
      result.run = RunContained(programs[p].path, sessions[s].input, mine);
      result.milliseconds =
          static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
      result.comparison = CompareSession(sessions[s].input, expected[s], result.run.out,
                                         StoppedVerdict(result.run));
    }
    // A run the stop signal ended is no result.
    completed[task] = StopSignal() == 0 ? 1 : 0;
    if (--left[p] == 0 && StopSignal() == 0) {
      // Its last session: the program is finished.
      if (programs[p].notRunnable.empty()) {
        RunFailuresOnTerminal(options, sessions, expected, mine, programs[p].path, results[p]);
      }
      finished(results[p]);
    }
  });
  whole.assign(programs.size(), true);
  for (std::size_t task = 0; task < taskCount; ++task) {
    if (completed[task] == 0) {
      whole[task / sessions.size()] = false;
    }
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

// The grading's sessions: the teacher's (--sessions-in) or those the seed draws; nullopt, after
// a line naming the file or folder, when the teacher's cannot be read.
std::optional<std::vector<GradingSession>> GradingSessions(console::Console& console,
                                                           const GradeOptions& options) {
  if (options.sessionsInDirectory.empty()) {
    return MakeGradingSessions(options.seed, options.sessions);
  }
  ReadSessions read = ReadGradingSessions(options.sessionsInDirectory);
  if (!read.refused.empty()) {
    console::ComplainWords(console,
                           read.refused == options.sessionsInDirectory.string()
                               ? Text::kGradeSessionsUnreadable
                               : Text::kGradeSessionRefused,
                           {read.refused, read.reason});
    return std::nullopt;
  }
  return std::move(read.sessions);
}

}  // namespace

GradingSettings SettingsOf(const GradeOptions& options, std::size_t sessions,
                           const ChildLimits& limits, bool incomplete) {
  return {
      .version = GRAPH_DEMO_VERSION,
      .seed = options.seed,
      .sessions = sessions,
      .source = options.sessionsInDirectory.empty() ? "seed" : options.sessionsInDirectory.string(),
      .accept = options.accept,
      .timeoutMilliseconds = options.timeoutMilliseconds,
      .limits = limits,
      .requireEnd = options.requireEnd,
      .incomplete = incomplete};
}

int ReportResults(console::Console& console, const GradeOptions& options,
                  const GradingSettings& settings, const std::vector<GradingSession>& sessions,
                  std::vector<ProgramResult>& results) {
  const ChildLimits& limits = settings.limits;
  const bool describe = options.verbose || results.size() == 1;
  bool allPassed = true;
  std::vector<std::string> taken;
  Say(console, ContainmentLine(limits));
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
       !WriteFile(console, options.jsonFile, Json(settings, sessions, results))) ||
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
  const auto drawn = GradingSessions(console, options);
  if (!drawn) {
    return kExitUsage;
  }
  const std::vector<GradingSession>& sessions = *drawn;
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
  std::vector<ProgramToGrade> programs = ProgramsToGrade(names);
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
  StagePrograms(*containment, programs);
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
  std::vector<bool> whole;
  std::vector<ProgramResult> graded = GradeAll(
      console, options, names, programs, sessions, expected, limits, jobs,
      [&](ProgramResult& result) {
        if (writer.open()) {
          Tally(result, sessions, options.accept, options.requireEnd);
          writer.Append(ResultLine(result));
        }
      },
      whole);
  StopStrayChildren();
  const int stop = StopSignal();
  if (stop == 0 && !options.sessionsDirectory.empty() &&
      !WriteSessions(console, options.sessionsDirectory, sessions, expected)) {
    return kExitUsage;
  }
  // This part's programs in the order given, those of the resumed run among them; after a stop
  // signal, only those graded whole before it came.
  for (std::size_t p = 0; p < graded.size(); ++p) {
    if (!whole[p]) {
      graded[p].sessions.clear();
    }
  }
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
  const GradingSettings settings = SettingsOf(options, sessions.size(), limits, stop != 0);
  if (stop != 0) {
    // The programs graded whole before the signal came are written, marked incomplete.
    console::Complain(console, Text::kGradeStopped, {stop});
    ReportResults(console, options, settings, sessions, results);
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }
  return ReportResults(console, options, settings, sessions, results);
}

}  // namespace grader
