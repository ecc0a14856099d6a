#include "grader/class_parts.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "console/exit_status.h"
#include "console/texts.h"
#include "grader/grade.h"
#include "grader/grade_files.h"
#include "grader/json_read.h"
#include "grader/reports.h"
#include "grader/verdicts.h"

namespace grader {

namespace {

using console::Text;
namespace fs = std::filesystem;
using Kind = JsonValue::Kind;

// What a results file's first line begins with, and names its version by.
constexpr std::string_view kConditionsKey = "graph_demo_results";

std::string Bool(bool value) {
  return value ? "true" : "false";
}

std::string StringList(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += (i == 0 ? "" : ", ") + JsonString(list[i]);
  }
  return out + "]";
}

// Reading back, each value as what the writer wrote; false at the first that is not.
struct Fields {
  const JsonValue& object;
  bool good = object.kind == Kind::kObject;

  const JsonValue* Get(std::string_view key, Kind kind) {
    const JsonValue* value = object.Find(key);
    good = good && value != nullptr && value->kind == kind;
    return good ? value : nullptr;
  }
  template <typename Number>
  Number Whole(std::string_view key) {
    const JsonValue* value = Get(key, Kind::kNumber);
    return value != nullptr ? static_cast<Number>(value->number) : Number{};
  }
  bool Truth(std::string_view key) {
    const JsonValue* value = Get(key, Kind::kBool);
    return value != nullptr && value->boolean;
  }
  std::string Text(std::string_view key) {
    const JsonValue* value = Get(key, Kind::kString);
    return value != nullptr ? value->text : std::string();
  }
};

std::optional<WalkMistake> ParseWalkMistake(std::string_view token) {
  for (const WalkMistake mistake : kWalkMistakes) {
    if (WalkMistakeToken(mistake) == token) {
      return mistake;
    }
  }
  return std::nullopt;
}

std::optional<GradingConditions> ReadConditions(const JsonValue& line) {
  Fields fields{line};
  GradingConditions conditions;
  conditions.version = fields.Text(kConditionsKey);
  conditions.seed = fields.Whole<std::uint32_t>("seed");
  const auto accept = ParseVerdict(fields.Text("accept"));
  conditions.accept = accept.value_or(Verdict::kEncoding);
  conditions.timeoutMilliseconds = fields.Whole<std::int32_t>("timeout_ms");
  conditions.shard = fields.Whole<std::int32_t>("shard");
  conditions.shards = fields.Whole<std::int32_t>("shards");
  conditions.source = fields.Text("source");
  conditions.requireEnd = fields.Truth("require_end");
  if (const JsonValue* programs = fields.Get("programs", Kind::kArray)) {
    for (const JsonValue& program : programs->items) {
      fields.good = fields.good && program.kind == Kind::kString;
      conditions.programs.push_back(program.text);
    }
  }
  if (const JsonValue* sessions = fields.Get("sessions", Kind::kArray)) {
    for (const JsonValue& item : sessions->items) {
      Fields session{item};
      const std::string kind = session.Text("kind");
      conditions.sessions.push_back({.name = session.Text("name"),
                                     .kind = kind == SessionKindToken(SessionKind::kOpen)
                                                 ? SessionKind::kOpen
                                                 : SessionKind::kGraded,
                                     .input = session.Text("input")});
      fields.good = fields.good && session.good;
    }
  }
  if (const JsonValue* limits = fields.Get("limits", Kind::kObject)) {
    Fields bounds{*limits};
    ChildLimits& read = conditions.limits;
    Containment& shut = read.containment;
    read.wallMilliseconds = conditions.timeoutMilliseconds;
    read.outputBytes = bounds.Whole<std::size_t>("output_bytes");
    read.errorBytes = bounds.Whole<std::size_t>("error_bytes");
    read.memoryBytes = bounds.Whole<std::uint64_t>("memory_bytes");
    read.fileBytes = bounds.Whole<std::uint64_t>("file_bytes");
    read.diskBytes = bounds.Whole<std::uint64_t>("disk_bytes");
    read.processes = bounds.Whole<std::uint64_t>("processes");
    shut.enclosure = static_cast<Enclosure>(bounds.Whole<std::uint8_t>("enclosure"));
    shut.ownUsers = bounds.Truth("own_users");
    shut.firstUid = bounds.Whole<std::uint32_t>("first_uid");
    shut.jobs = bounds.Whole<std::uint32_t>("jobs");
    shut.processNamespaces = bounds.Truth("process_namespaces");
    shut.userNamespaces = bounds.Truth("user_namespaces");
    shut.controlGroups = bounds.Whole<int>("control_groups");
    shut.oneAtATime = bounds.Truth("one_at_a_time");
    shut.memory = static_cast<LimitScope>(bounds.Whole<std::uint8_t>("memory_per"));
    shut.processes = static_cast<LimitScope>(bounds.Whole<std::uint8_t>("processes_per"));
    shut.disk = static_cast<LimitScope>(bounds.Whole<std::uint8_t>("disk_per"));
    fields.good = fields.good && bounds.good;
  }
  if (!fields.good || !accept) {
    return std::nullopt;
  }
  return conditions;
}

// Whether runs under `a` and under `b` were shut in alike and bounded alike: what a report says
// of them. How many ran at once is left out: machines of one class may have more or fewer
// processors (a merged report names the first part's users).
bool SameLimits(const ChildLimits& a, const ChildLimits& b) {
  const Containment& x = a.containment;
  const Containment& y = b.containment;
  return a.outputBytes == b.outputBytes && a.errorBytes == b.errorBytes &&
         a.memoryBytes == b.memoryBytes && a.fileBytes == b.fileBytes &&
         a.diskBytes == b.diskBytes && a.processes == b.processes && x.enclosure == y.enclosure &&
         x.ownUsers == y.ownUsers && x.firstUid == y.firstUid &&
         x.processNamespaces == y.processNamespaces && x.userNamespaces == y.userNamespaces &&
         x.controlGroups == y.controlGroups && x.oneAtATime == y.oneAtATime &&
         x.memory == y.memory && x.processes == y.processes && x.disk == y.disk;
}

// The limits as the conditions line holds them; the enumerations by their values, which the
// version, a condition too, fixes.
std::string LimitsJson(const ChildLimits& limits) {
  const Containment& shut = limits.containment;
  const auto number = [](auto value) { return std::to_string(static_cast<std::uint64_t>(value)); };
  const auto truth = [](bool value) { return std::string(value ? "true" : "false"); };
  return "{\"output_bytes\": " + number(limits.outputBytes) +
         ", \"error_bytes\": " + number(limits.errorBytes) +
         ", \"memory_bytes\": " + number(limits.memoryBytes) +
         ", \"file_bytes\": " + number(limits.fileBytes) +
         ", \"disk_bytes\": " + number(limits.diskBytes) +
         ", \"processes\": " + number(limits.processes) +
         ", \"enclosure\": " + number(shut.enclosure) + ", \"own_users\": " + truth(shut.ownUsers) +
         ", \"first_uid\": " + number(shut.firstUid) + ", \"jobs\": " + number(shut.jobs) +
         ", \"process_namespaces\": " + truth(shut.processNamespaces) +
         ", \"user_namespaces\": " + truth(shut.userNamespaces) +
         ", \"control_groups\": " + number(shut.controlGroups) +
         ", \"one_at_a_time\": " + truth(shut.oneAtATime) +
         ", \"memory_per\": " + number(shut.memory) +
         ", \"processes_per\": " + number(shut.processes) + ", \"disk_per\": " + number(shut.disk) +
         "}";
}

std::optional<DialoguePart> ParseDialoguePart(std::string_view token) {
  for (std::size_t k = 0; k < kDialoguePartTokens.size(); ++k) {
    if (kDialoguePartTokens.at(k) == token) {
      return static_cast<DialoguePart>(k);
    }
  }
  return std::nullopt;
}

// A comparison as ComparisonLine wrote it.
std::optional<Comparison> ReadComparison(const JsonValue& item) {
  Fields fields{item};
  Comparison comparison;
  const auto verdict = ParseVerdict(fields.Text("verdict"));
  comparison.verdict = verdict.value_or(Verdict::kDifferent);
  if (const JsonValue* diagnosis = fields.Get("diagnosis", Kind::kArray)) {
    for (const JsonValue& token : diagnosis->items) {
      const auto mistake = ParseWalkMistake(token.text);
      fields.good = fields.good && mistake.has_value();
      comparison.diagnosis.push_back(mistake.value_or(WalkMistake::kAscending));
    }
  }
  const JsonValue* difference = item.Find("first_difference");
  if (difference != nullptr && difference->kind == Kind::kObject) {
    Fields shown{*difference};
    const auto part = ParseDialoguePart(shown.Text("part"));
    comparison.firstDifference = FirstDifference{.line = shown.Whole<std::int32_t>("line"),
                                                 .expected = shown.Text("expected"),
                                                 .actual = shown.Text("actual"),
                                                 .column = shown.Whole<std::size_t>("column"),
                                                 .actualEnded = shown.Truth("actual_ended"),
                                                 .part = part.value_or(DialoguePart::kBanner),
                                                 .controls = fields.Text("controls"),
                                                 .loneBytes = fields.Truth("lone_bytes")};
    fields.good = fields.good && shown.good && part.has_value();
  } else {
    fields.good = fields.good && difference != nullptr && difference->kind == Kind::kNull;
  }
  const JsonValue* identity = item.Find("identity");
  if (identity != nullptr && identity->kind == Kind::kObject) {
    Fields named{*identity};
    comparison.identity =
        Identity{.className = named.Text("class"), .author = named.Text("author")};
    fields.good = fields.good && named.good;
  } else {
    fields.good = fields.good && identity != nullptr && identity->kind == Kind::kNull;
  }
  if (const JsonValue* results = fields.Get("results", Kind::kArray)) {
    for (const JsonValue& entry : results->items) {
      Fields check{entry};
      const auto part = ParseDialoguePart(check.Text("part"));
      comparison.results.push_back({.part = part.value_or(DialoguePart::kDepthFirst),
                                    .action = check.Whole<std::int32_t>("action"),
                                    .found = check.Truth("found"),
                                    .same = check.Truth("same")});
      fields.good = fields.good && check.good && part.has_value();
    }
  }
  if (!fields.good || !verdict) {
    return std::nullopt;
  }
  return comparison;
}

std::optional<SessionResult> ReadSession(const JsonValue& item) {
  Fields fields{item};
  SessionResult session;
  const auto comparison = ReadComparison(item);
  session.comparison = comparison.value_or(Comparison{});
  const JsonValue* terminal = item.Find("terminal");
  if (terminal != nullptr && terminal->kind == Kind::kObject) {
    session.terminalComparison = ReadComparison(*terminal);
    fields.good = fields.good && session.terminalComparison.has_value();
  } else {
    fields.good = fields.good && terminal != nullptr && terminal->kind == Kind::kNull;
  }
  session.milliseconds = fields.Whole<std::int32_t>("milliseconds");
  ChildRun& run = session.run;
  run.started = fields.Truth("started");
  run.startError = fields.Text("start_error");
  run.exitStatus = fields.Whole<std::int32_t>("exit_status");
  run.signal = fields.Whole<std::int32_t>("signal");
  run.exception = fields.Whole<std::uint32_t>("exception");
  run.timedOut = fields.Truth("timed_out");
  run.outputExceeded = fields.Truth("output_exceeded");
  run.memoryExceeded = fields.Truth("memory_exceeded");
  run.memoryKilled = fields.Truth("memory_killed");
  const auto err = FromBase64(fields.Text("stderr_base64"));
  run.err = err.value_or("");
  if (!fields.good || !comparison || !err) {
    return std::nullopt;
  }
  return session;
}

std::optional<ProgramResult> ReadResult(const JsonValue& line, const GradingConditions& of) {
  Fields fields{line};
  ProgramResult result;
  result.program = fields.Text("program");
  result.notRunnable = fields.Text("not_runnable");
  if (const JsonValue* sessions = fields.Get("sessions", Kind::kArray)) {
    for (const JsonValue& item : sessions->items) {
      auto session = ReadSession(item);
      fields.good = fields.good && session.has_value();
      result.sessions.push_back(session.value_or(SessionResult{}));
    }
  }
  if (!fields.good || result.sessions.size() != of.sessions.size()) {
    return std::nullopt;
  }
  Tally(result, of.sessions, of.accept, of.requireEnd);
  return result;
}

}  // namespace

std::vector<std::string> ShardPrograms(const std::vector<std::string>& given, std::int32_t part,
                                       std::int32_t parts) {
  std::vector<std::string> sorted = given;
  std::sort(sorted.begin(), sorted.end());  // bytewise: char_traits<char> compares as memcmp
  const auto count = static_cast<std::int64_t>(sorted.size());
  const auto begin = static_cast<std::size_t>((part - 1) * count / parts);
  const auto end = static_cast<std::size_t>(part * count / parts);
  const std::vector<std::string> mine(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                                      sorted.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<std::string> ordered;
  for (const std::string& program : given) {
    if (std::binary_search(mine.begin(), mine.end(), program)) {
      ordered.push_back(program);
    }
  }
  return ordered;
}

GradingConditions ConditionsOf(const GradeOptions& options,
                               const std::vector<GradingSession>& sessions,
                               const ChildLimits& limits) {
  return {
      .version = GRAPH_DEMO_VERSION,
      .seed = options.seed,
      .accept = options.accept,
      .timeoutMilliseconds = options.timeoutMilliseconds,
      .sessions = sessions,
      .programs = options.programs,
      .shard = options.shard,
      .shards = options.shards,
      .limits = limits,
      .source = options.sessionsInDirectory.empty() ? "seed" : options.sessionsInDirectory.string(),
      .requireEnd = options.requireEnd};
}

std::string DifferentCondition(const GradingConditions& a, const GradingConditions& b,
                               bool sameShard) {
  const auto sameSessions = [&] {
    return std::equal(a.sessions.begin(), a.sessions.end(), b.sessions.begin(), b.sessions.end(),
                      [](const GradingSession& x, const GradingSession& y) {
                        return x.name == y.name && x.kind == y.kind && x.input == y.input;
                      });
  };
  const auto sorted = [](std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
  };
  if (a.version != b.version) {
    return "version";
  }
  if (a.seed != b.seed) {
    return "seed";
  }
  if (!sameSessions()) {
    return "sessions";
  }
  if (a.accept != b.accept) {
    return "accept";
  }
  if (a.timeoutMilliseconds != b.timeoutMilliseconds) {
    return "timeout";
  }
  if (a.requireEnd != b.requireEnd) {
    return "require-end";
  }
  if (sorted(a.programs) != sorted(b.programs)) {
    return "programs";
  }
  if (!SameLimits(a.limits, b.limits)) {
    return "containment";
  }
  if (sameShard && (a.shard != b.shard || a.shards != b.shards)) {
    return "shard";
  }
  return "";
}

std::string ConditionsLine(const GradingConditions& conditions) {
  std::string out = "{\"" + std::string(kConditionsKey) + "\": " + JsonString(conditions.version) +
                    ", \"seed\": " + std::to_string(conditions.seed) + ", \"accept\": \"" +
                    std::string(VerdictToken(conditions.accept)) +
                    "\", \"timeout_ms\": " + std::to_string(conditions.timeoutMilliseconds) +
                    ", \"shard\": " + std::to_string(conditions.shard) +
                    ", \"shards\": " + std::to_string(conditions.shards) +
                    ", \"source\": " + JsonString(conditions.source) +
                    ", \"require_end\": " + (conditions.requireEnd ? "true" : "false") +
                    ", \"programs\": " + StringList(conditions.programs) +
                    ", \"limits\": " + LimitsJson(conditions.limits) + ", \"sessions\": [";
  for (std::size_t s = 0; s < conditions.sessions.size(); ++s) {
    const GradingSession& session = conditions.sessions[s];
    out += (s == 0 ? "{\"name\": " : ", {\"name\": ") + JsonString(session.name) +
           ", \"kind\": \"" + SessionKindToken(session.kind) +
           "\", \"input\": " + JsonString(session.input) + "}";
  }
  return out + "]}";
}

std::string ResultLine(const ProgramResult& result) {
  // A comparison whole: what the reports show of it.
  const auto comparisonLine = [](const Comparison& comparison) {
    std::string out = ComparisonJson(comparison) + ", " + ComparisonMoreJson(comparison);
    if (comparison.firstDifference) {
      out += ", \"controls\": " + JsonString(comparison.firstDifference->controls) +
             ", \"lone_bytes\": " + Bool(comparison.firstDifference->loneBytes);
    }
    return out;
  };
  std::string out = "{\"program\": " + JsonString(result.program) +
                    ", \"not_runnable\": " + JsonString(result.notRunnable) +
                    ", \"score\": " + std::to_string(result.score) +
                    ", \"graded\": " + std::to_string(result.graded) + ", \"sessions\": [";
  for (std::size_t s = 0; s < result.sessions.size(); ++s) {
    const SessionResult& session = result.sessions[s];
    const ChildRun& run = session.run;
    out += (s == 0 ? "{" : ", {") + comparisonLine(session.comparison) + ", \"terminal\": " +
           (session.terminalComparison ? "{" + comparisonLine(*session.terminalComparison) + "}"
                                       : std::string("null")) +
           ", \"milliseconds\": " + std::to_string(session.milliseconds) +
           ", \"started\": " + Bool(run.started) +
           ", \"start_error\": " + JsonString(run.startError) +
           ", \"exit_status\": " + std::to_string(run.exitStatus) +
           ", \"signal\": " + std::to_string(run.signal) +
           ", \"exception\": " + std::to_string(run.exception) +
           ", \"timed_out\": " + Bool(run.timedOut) +
           ", \"output_exceeded\": " + Bool(run.outputExceeded) +
           ", \"memory_exceeded\": " + Bool(run.memoryExceeded) +
           ", \"memory_killed\": " + Bool(run.memoryKilled) + ", \"stderr_base64\": \"" +
           Base64(run.err) + "\"}";
  }
  return out + "]}";
}

std::optional<ResultsFile> ReadResultsFile(std::string_view text) {
  ResultsFile file;
  bool first = true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      break;  // a line a stopped run left half-written
    }
    const auto line = ReadJson(text.substr(at, end - at));
    if (!line) {
      return std::nullopt;
    }
    if (first) {
      auto conditions = ReadConditions(*line);
      if (!conditions) {
        return std::nullopt;
      }
      file.conditions = std::move(*conditions);
      first = false;
    } else {
      auto result = ReadResult(*line, file.conditions);
      if (!result) {
        return std::nullopt;
      }
      file.results.push_back(std::move(*result));
    }
    at = end + 1;
    file.wholeBytes = at;
  }
  if (first) {
    return std::nullopt;
  }
  return file;
}

bool ResultsWriter::Open(console::Console& console, const fs::path& path) {
  // The results of a class may lie in a folder others can write to: a link or anything but a
  // regular file at its name is refused, never followed.
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = std::make_error_code(std::errc::not_supported);
  } else {
    file_.open(path, std::ios::binary | std::ios::app);
    if (!file_.is_open()) {
      error = {errno != 0 ? errno : EACCES, std::generic_category()};
    }
  }
  if (!file_.is_open()) {
    console::ComplainWords(
        console, Text::kDotFileNotWritten,
        {console::VisibleControls(path.string(), console::Encoding::kUtf8), error.message()});
    return false;
  }
  return true;
}

bool ResultsWriter::Append(std::string_view line) {
  const std::lock_guard lock(mutex_);
  // The whole line at once, flushed: a stopped run leaves at most its last line cut.
  const std::string whole = std::string(line) + "\n";
  file_.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  file_.flush();
  return file_.good();
}

bool IsMergeCommand(std::span<const char* const> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const char* arg) { return std::string_view(arg) == "--merge"; });
}

int RunMerge(console::Console& console, std::span<const char* const> args) {
  // The outputs as --grade reads them; the grading's own conditions come from the parts.
  std::vector<const char*> rest;
  std::string malformed;
  for (const char* arg : args) {
    const std::string_view word = arg;
    static constexpr std::string_view kTheParts[] = {
        "--seed",   "--sessions", "--timeout",       "--accept", "--jobs",         "--shard",
        "--resume", "--sandbox",  "--results-jsonl", "--check",  "--sessions-out", "--grade"};
    for (const std::string_view option : kTheParts) {
      if (word == option || (word.starts_with(option) && word[option.size()] == '=')) {
        malformed = word;
      }
    }
    if (word != "--merge") {
      rest.push_back(arg);
    }
  }
  GradeOptions options = ParseGradeOptions(rest);
  if (malformed.empty()) {
    malformed = options.malformed;
  }
  if (malformed.empty() && options.programs.empty()) {
    malformed = "--merge";
  }
  if (!malformed.empty()) {
    console::ComplainWords(console, Text::kMergeOptionMalformed, {malformed});
    return console::kExitUsage;
  }
  // Each part read; every part's conditions the first's.
  std::vector<ResultsFile> parts;
  for (const std::string& name : options.programs) {
    std::string text;
    if (const std::error_code error = ReadWholeFile(name, text)) {
      console::ComplainWords(console, Text::kGradeFileUnreadable, {name, error.message()});
      return console::kExitUsage;
    }
    auto part = ReadResultsFile(text);
    if (!part) {
      console::ComplainWords(console, Text::kPartsNotResults, {name});
      return console::kExitUsage;
    }
    if (!parts.empty()) {
      const std::string differ =
          DifferentCondition(parts.front().conditions, part->conditions, false);
      if (!differ.empty()) {
        console::ComplainWords(console, Text::kPartsDiffer,
                               {name, options.programs.front(), differ});
        return console::kExitUsage;
      }
    }
    parts.push_back(std::move(*part));
  }
  // The class in one run's order: each program's first result found.
  const GradingConditions& conditions = parts.front().conditions;
  std::vector<ProgramResult> results;
  std::vector<std::string> missing;
  for (const std::string& program : conditions.programs) {
    const ProgramResult* found = nullptr;
    for (const ResultsFile& part : parts) {
      for (const ProgramResult& result : part.results) {
        if (found == nullptr && result.program == program) {
          found = &result;
        }
      }
    }
    if (found == nullptr) {
      missing.push_back(program);
    } else {
      results.push_back(*found);
    }
  }
  if (!missing.empty()) {
    console::ComplainWords(console, Text::kPartsMissing,
                           {std::to_string(missing.size()), missing.front()});
    return console::kExitUsage;
  }
  options.seed = conditions.seed;
  options.sessions = static_cast<std::int32_t>(conditions.sessions.size());
  options.accept = conditions.accept;
  options.timeoutMilliseconds = conditions.timeoutMilliseconds;
  options.programs = conditions.programs;
  options.requireEnd = conditions.requireEnd;
  options.sessionsInDirectory = conditions.source == "seed"
                                    ? std::filesystem::path()
                                    : std::filesystem::path(conditions.source);
  if (!options.gradescopeFile.empty() && results.size() != 1) {
    console::ComplainWords(console, Text::kMergeOptionMalformed, {"--gradescope"});
    return console::kExitUsage;
  }
  return ReportResults(console, options,
                       SettingsOf(options, conditions.sessions.size(), conditions.limits, false),
                       conditions.sessions, results);
}

}  // namespace grader
