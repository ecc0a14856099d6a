#include "grader/grade.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
#include "grader/sessions.h"
#include "program/menu.h"

namespace grader {

using console::kExitNormal;
using console::kExitUsage;

namespace {

using console::Text;
namespace fs = std::filesystem;

enum class SandboxUse : std::uint8_t { kAuto, kRequire, kNone };

struct GradeOptions {
  std::uint32_t seed = kDefaultGradingSeed;
  std::int32_t sessions = kDefaultSessionCount;
  std::int32_t timeoutMilliseconds = 2000;
  Verdict accept = Verdict::kEncoding;
  std::int32_t jobs = 0;  // 0: one per processor
  bool verbose = false;
  bool help = false;
  fs::path reportDirectory;
  fs::path csvFile;
  fs::path jsonFile;
  fs::path sessionsDirectory;
  SandboxUse sandbox = SandboxUse::kAuto;
  std::vector<std::string> programs;
  std::string malformed;  // the option that is wrong; empty: none
  // --check INPUT OUTPUT: one session's input and a program's output for it, compared alone
  std::vector<std::string> check;
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Seconds as "2" or "0.5" (up to three decimals), in milliseconds.
bool ParseSeconds(std::string_view text, std::int32_t& milliseconds) {
  const std::size_t dot = text.find('.');
  std::int32_t whole = 0;
  if (!ParseNumber(text.substr(0, dot), whole) || whole < 0 || whole > 3600) {
    return false;
  }
  std::int32_t fraction = 0;
  if (dot != std::string_view::npos) {
    std::string digits(text.substr(dot + 1));
    if (digits.empty() || digits.size() > 3 || !ParseNumber(std::string_view(digits), fraction)) {
      return false;
    }
    digits.resize(3, '0');
    ParseNumber(std::string_view(digits), fraction);
  }
  milliseconds = whole * 1000 + fraction;
  return milliseconds > 0;
}

GradeOptions ParseGradeOptions(std::span<const char* const> args) {
  GradeOptions options;
  for (std::size_t i = 0; i < args.size() && options.malformed.empty(); ++i) {
    const std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
    }
    static constexpr std::array<std::string_view, 10> kWithValue = {
        "--seed",   "--sessions", "--timeout", "--accept",       "--jobs",
        "--report", "--csv",      "--json",    "--sessions-out", "--sandbox"};
    const bool takesValue =
        std::find(kWithValue.begin(), kWithValue.end(), name) != kWithValue.end();
    if (takesValue && !value) {
      if (i + 1 < args.size() && name != "--sandbox") {
        value = args[++i];
      } else {
        options.malformed = arg;
        break;
      }
    }
    bool good = true;
    if (name == "--grade" && !value) {
    } else if (name == "--check" && !value) {
      good = i + 2 < args.size() && options.check.empty();
      if (good) {
        options.check = {args[i + 1], args[i + 2]};
        i += 2;
      }
    } else if (name == "--verbose" && !value) {
      options.verbose = true;
    } else if (name == "--help" && !value) {
      options.help = true;
    } else if (name == "--seed") {
      good = ParseNumber(*value, options.seed);
    } else if (name == "--sessions") {
      good = ParseNumber(*value, options.sessions) && options.sessions > 0 &&
             options.sessions <= 10000;
    } else if (name == "--timeout") {
      good = ParseSeconds(*value, options.timeoutMilliseconds);
    } else if (name == "--accept") {
      const auto layer = ParseVerdict(*value);
      good = layer.has_value() && *layer <= Verdict::kOrders;
      options.accept = layer.value_or(Verdict::kEncoding);
    } else if (name == "--jobs") {
      good = ParseNumber(*value, options.jobs) && options.jobs > 0 && options.jobs <= 1024;
    } else if (name == "--report") {
      options.reportDirectory = std::string(*value);
    } else if (name == "--csv") {
      options.csvFile = std::string(*value);
    } else if (name == "--json") {
      options.jsonFile = std::string(*value);
    } else if (name == "--sessions-out") {
      options.sessionsDirectory = std::string(*value);
    } else if (name == "--sandbox") {
      good = *value == "auto" || *value == "require" || *value == "none";
      options.sandbox = *value == "require" ? SandboxUse::kRequire
                        : *value == "none"  ? SandboxUse::kNone
                                            : SandboxUse::kAuto;
    } else if (!arg.starts_with("--") && !arg.empty()) {
      options.programs.emplace_back(arg);
    } else {
      good = false;
    }
    if (!good || (value && value->empty())) {
      options.malformed = arg;
    }
  }
  return options;
}

// A text whose "%s" stand for `words`, in UTF-8.
std::string Format(Text text, std::initializer_list<std::string_view> words) {
  std::string out;
  {
    console::Writer writer(out, console::Encoding::kUtf8);
    writer.WriteWords(console::TextIn(console::Encoding::kUtf8, text),
                      {words.begin(), words.size()});
  }
  return out;
}

std::string_view Utf8(Text text) {
  return console::TextIn(console::Encoding::kUtf8, text);
}

Text DiagnosisText(WalkMistake mistake) {
  switch (mistake) {
    case WalkMistake::kAscending:
      return Text::kGradeMistakeAscending;
    case WalkMistake::kTypedOrder:
      return Text::kGradeMistakeTypedOrder;
    case WalkMistake::kPopMarking:
      return Text::kGradeMistakePopMarking;
    case WalkMistake::kNoRestart:
      return Text::kGradeMistakeNoRestart;
  }
  return Text::kGradeMistakeAscending;
}

struct SessionResult {
  Comparison comparison;
  ChildRun run;
};

struct ProgramResult {
  std::string program;
  std::vector<SessionResult> sessions;
  std::int32_t score = 0;
  std::int32_t graded = 0;
  std::array<std::int32_t, kVerdictCount> counts{};
  std::vector<WalkMistake> diagnosis;
  bool passedAll = true;
};

// The mistakes that fit every session where some fit; when none fits all of them, every one
// that fits somewhere.
std::vector<WalkMistake> ProgramDiagnosis(const std::vector<SessionResult>& sessions) {
  std::vector<WalkMistake> all;
  std::vector<WalkMistake> some;
  bool first = true;
  for (const SessionResult& session : sessions) {
    const auto& found = session.comparison.diagnosis;
    if (found.empty()) {
      continue;
    }
    for (const WalkMistake mistake : found) {
      if (std::find(some.begin(), some.end(), mistake) == some.end()) {
        some.push_back(mistake);
      }
    }
    if (first) {
      all = found;
      first = false;
    } else {
      std::erase_if(all, [&](WalkMistake m) {
        return std::find(found.begin(), found.end(), m) == found.end();
      });
    }
  }
  std::sort(some.begin(), some.end());
  return all.empty() ? some : all;
}

std::string JsonString(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\u00";
      out += kHex[byte >> 4U];
      out += kHex[byte & 0xfU];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

std::string CountsLine(const ProgramResult& result) {
  std::string out;
  for (int v = 0; v < kVerdictCount; ++v) {
    if (result.counts.at(static_cast<std::size_t>(v)) > 0) {
      out += out.empty() ? "" : " ";
      out += std::string(VerdictToken(static_cast<Verdict>(v))) + " " +
             std::to_string(result.counts.at(static_cast<std::size_t>(v)));
    }
  }
  return out;
}

std::string DiagnosisTokens(const std::vector<WalkMistake>& diagnosis) {
  std::string out;
  for (const WalkMistake mistake : diagnosis) {
    out += out.empty() ? "" : ", ";
    out += WalkMistakeToken(mistake);
  }
  return out;
}

// A size as "1 MiB", "64 KiB" or "100 B".
std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  for (const auto& [unit, name] : {std::pair{kKiB * kKiB * kKiB, " GiB"},
                                   std::pair{kKiB * kKiB, " MiB"}, std::pair{kKiB, " KiB"}}) {
    if (bytes >= unit && bytes % unit == 0) {
      return std::to_string(bytes / unit) + name;
    }
  }
  return std::to_string(bytes) + " B";
}

// Milliseconds as seconds: "2", "0.3", "2.25".
std::string SecondsText(std::int32_t milliseconds) {
  std::string out = std::to_string(milliseconds / 1000);
  if (const std::int32_t rest = milliseconds % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);
    while (fraction.back() == '0') {
      fraction.pop_back();
    }
    out += "." + fraction;
  }
  return out;
}

// How a run ended: the limit that stopped it, named, or the status it ended with (and the
// memory limit, where the system says it refused the program memory).
std::string HowItEnded(const ChildRun& run, const ChildLimits& limits) {
  std::string out;
  if (run.memoryExceeded) {
    out += Format(Text::kGradeMemoryLimit, {SizeText(limits.memoryBytes)});
  }
  if (run.timedOut) {
    return out + Format(Text::kGradeStoppedAtTimeLimit, {SecondsText(limits.wallMilliseconds)});
  }
  if (run.outputExceeded) {
    return out + Format(Text::kGradeStoppedAtOutputLimit, {SizeText(limits.outputBytes)});
  }
  std::string status = std::to_string(run.exitStatus);
  if (run.signal != 0) {
    status = "signal " + std::to_string(run.signal);
  } else if (run.exception != 0) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    status = "exception 0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
      status += kHex[(run.exception >> static_cast<unsigned>(shift)) & 0xfU];
    }
  }
  return out + Format(Text::kGradeExitStatus, {status});
}

// A session's failure as a student reads it: the verdict, the dialogue up to the first
// difference with what was typed echoed in place, the two lines and a caret, the diagnosis,
// standard error and the exit status.
std::string DescribeFailure(const GradingSession& session, const SessionResult& result,
                            const ChildLimits& limits) {
  const Comparison& comparison = result.comparison;
  std::string out = Format(Text::kGradeSessionLine, {session.name, SessionKindToken(session.kind),
                                                     VerdictToken(comparison.verdict)});
  if (comparison.firstDifference) {
    const FirstDifference& difference = *comparison.firstDifference;
    const Transcript transcript = EchoedTranscript(session.input);
    // The dialogue before the differing line, typed lines marked.
    std::size_t end = 0;
    while (end < transcript.lines.size() && transcript.outputLine[end] != difference.line) {
      ++end;
    }
    // From the menu key of the action it lies in, or the last few lines.
    std::size_t begin = end > 6 ? end - 6 : 0;
    for (std::size_t i = end; i-- > 0;) {
      if (transcript.typed[i] && (transcript.lines[i] == "1" || transcript.lines[i] == "2")) {
        begin = i;
        break;
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      out += Format(transcript.typed[i] ? Text::kGradeTypedLine : Text::kGradeContextLine,
                    {transcript.lines[i]});
    }
    // A program stopped after writing all it should have has no differing line to show.
    const bool stopped = comparison.verdict == Verdict::kTimeout ||
                         comparison.verdict == Verdict::kCrash ||
                         comparison.verdict == Verdict::kOutputLimit;
    out += stopped && difference.expected.empty() && difference.actual.empty() &&
                   !difference.actualEnded
               ? std::string(Utf8(Text::kGradeOutputRightNotEnded))
               : Format(Text::kGradeDifferenceAt, {std::to_string(difference.line)});
    out += Format(Text::kGradeExpectedLine, {difference.expected});
    out += difference.actualEnded ? std::string(Utf8(Text::kGradeActualEnded))
                                  : Format(Text::kGradeActualLine, {difference.actual});
    // The caret under the first differing character; wide characters take two columns.
    std::size_t columns = 0;
    std::size_t seen = 0;
    const std::string& shown = difference.actual.empty() ? difference.expected : difference.actual;
    for (std::size_t pos = 0; pos < shown.size() && seen < difference.column; ++seen) {
      const auto lead = static_cast<unsigned char>(shown[pos]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
      columns += lead >= 0xe0 ? 2 : 1;
      pos += length;
    }
    out += Format(Text::kGradeCaretLine, {std::string(columns, ' ')});
  }
  for (const WalkMistake mistake : comparison.diagnosis) {
    out += Format(Text::kGradeDiagnosisLine,
                  {WalkMistakeToken(mistake), Utf8(DiagnosisText(mistake))});
  }
  // Standard error's first lines (a traceback's last line is its point), then how many more.
  constexpr std::size_t kErrorLinesShown = 12;
  std::size_t lineCount = 0;
  for (std::size_t at = 0; at < result.run.err.size(); ++lineCount) {
    const std::size_t end = std::min(result.run.err.find('\n', at), result.run.err.size());
    if (lineCount < kErrorLinesShown) {
      out += Format(lineCount == 0 ? Text::kGradeErrorOutput : Text::kGradeErrorOutputMore,
                    {DecodeOutput(std::string_view(result.run.err).substr(at, end - at))});
    }
    at = end + 1;
  }
  if (lineCount > kErrorLinesShown) {
    out += Format(Text::kGradeErrorOutputCut, {std::to_string(lineCount - kErrorLinesShown)});
  }
  return out + HowItEnded(result.run, limits);
}

// A program's path as a terminal or a report shows it: its control characters made visible, so
// that a folder's name cannot move the cursor or fake a line.
std::string ShownPath(std::string_view program) {
  return console::VisibleControls(program, console::Encoding::kUtf8);
}

std::string ProgramLine(const ProgramResult& result) {
  std::string out =
      Format(Text::kGradeProgramLine, {ShownPath(result.program), std::to_string(result.score),
                                       std::to_string(result.graded), CountsLine(result)});
  if (!result.diagnosis.empty()) {
    out += Format(Text::kGradeProgramDiagnosis, {DiagnosisTokens(result.diagnosis)});
  }
  return out;
}

std::string FullReport(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                       const ProgramResult& result, const ChildLimits& limits) {
  std::string out = Format(Text::kGradeReportHeading,
                           {ShownPath(result.program), std::to_string(options.seed),
                            std::to_string(sessions.size()), VerdictToken(options.accept)});
  out += ProgramLine(result);
  for (const WalkMistake mistake : result.diagnosis) {
    out += Format(Text::kGradeDiagnosisLine,
                  {WalkMistakeToken(mistake), Utf8(DiagnosisText(mistake))});
  }
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    if (!Passes(result.sessions[s].comparison.verdict, options.accept)) {
      out += "\n" + DescribeFailure(sessions[s], result.sessions[s], limits);
    }
  }
  return out;
}

std::string ComparisonJson(const Comparison& comparison) {
  std::string out =
      "\"verdict\": \"" + std::string(VerdictToken(comparison.verdict)) + "\", \"diagnosis\": [";
  for (std::size_t d = 0; d < comparison.diagnosis.size(); ++d) {
    out += (d == 0 ? "\"" : ", \"") + std::string(WalkMistakeToken(comparison.diagnosis[d])) + "\"";
  }
  out += "], \"first_difference\": ";
  if (comparison.firstDifference) {
    const FirstDifference& difference = *comparison.firstDifference;
    out += "{\"line\": " + std::to_string(difference.line) +
           ", \"expected\": " + JsonString(difference.expected) +
           ", \"actual\": " + JsonString(difference.actual) +
           ", \"column\": " + std::to_string(difference.column) +
           ", \"actual_ended\": " + (difference.actualEnded ? "true" : "false") + "}";
  } else {
    out += "null";
  }
  return out;
}

std::string Json(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                 const std::vector<ProgramResult>& results) {
  std::string out = "{\"sessions\": [";
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    out += s == 0 ? "\n  " : ",\n  ";
    out += "{\"name\": " + JsonString(sessions[s].name) + ", \"kind\": \"" +
           SessionKindToken(sessions[s].kind) + "\", \"input\": " + JsonString(sessions[s].input) +
           "}";
  }
  out += "],\n \"programs\": [";
  for (std::size_t p = 0; p < results.size(); ++p) {
    const ProgramResult& result = results[p];
    out += p == 0 ? "\n  " : ",\n  ";
    out += "{\"program\": " + JsonString(result.program) +
           ", \"score\": " + std::to_string(result.score) +
           ", \"graded\": " + std::to_string(result.graded) + ", \"accept\": \"" +
           std::string(VerdictToken(options.accept)) + "\", \"diagnosis\": [";
    for (std::size_t d = 0; d < result.diagnosis.size(); ++d) {
      out += (d == 0 ? "\"" : ", \"") + std::string(WalkMistakeToken(result.diagnosis[d])) + "\"";
    }
    out += "], \"results\": [";
    for (std::size_t s = 0; s < sessions.size(); ++s) {
      const SessionResult& session = result.sessions[s];
      out += s == 0 ? "\n    " : ",\n    ";
      out += "{\"session\": " + JsonString(sessions[s].name) + ", " +
             ComparisonJson(session.comparison);
      out += ", \"exit_status\": " + std::to_string(session.run.exitStatus) +
             ", \"signal\": " + std::to_string(session.run.signal) +
             ", \"stderr\": " + JsonString(DecodeOutput(session.run.err)) + "}";
    }
    out += "]}";
  }
  return out + "]}\n";
}

std::string Csv(const std::vector<ProgramResult>& results) {
  std::string out = "program,score,graded";
  // Piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in "," + a temporary.
  for (int v = 0; v < kVerdictCount; ++v) {
    out += ',';
    out += VerdictToken(static_cast<Verdict>(v));
  }
  out += '\n';
  for (const ProgramResult& result : results) {
    out += CsvField(ShownPath(result.program));
    out += ',';
    out += std::to_string(result.score);
    out += ',';
    out += std::to_string(result.graded);
    for (const std::int32_t count : result.counts) {
      out += ',';
      out += std::to_string(count);
    }
    out += '\n';
  }
  return out;
}

// A report's file name from the program's path: its separators become '_', so that programs all
// called a.out in their own folders get reports of their own.
std::string ReportName(std::string_view program, std::vector<std::string>& taken) {
  std::string name;
  for (const char c : program) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    name += (c == '/' || c == '\\' || c == ':' || control) ? '_' : c;
  }
  while (name.starts_with('.') || name.starts_with('_')) {
    name.erase(0, 1);
  }
  if (name.empty()) {
    name = "program";
  }
  std::string unique = name;
  for (int k = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++k) {
    unique = name + "-" + std::to_string(k);
  }
  taken.push_back(unique);
  return unique + ".txt";
}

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
  console.out.Write("{" + ComparisonJson(CompareSession(texts[0], expected, texts[1])) + "}\n");
  console.out.Flush();
  return kExitNormal;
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
  std::vector<fs::path> programs;
  for (const std::string& program : options.programs) {
    std::string reason;
    std::error_code error;
    if (!IsRunnable(program, reason)) {
      console::ComplainWords(console, Text::kGradeProgramUnusable, {program, reason});
      return kExitUsage;
    }
    programs.push_back(fs::absolute(program, error));
  }
  // bwrap where it works; where it is installed but refused (a container without namespaces),
  // one line says so before grading goes on without it.
  fs::path sandbox;
  if (options.sandbox != SandboxUse::kNone && !programs.empty()) {
    const Sandbox state = ProbeSandbox(sandbox);
    if (state != Sandbox::kWorks) {
      sandbox.clear();
      if (options.sandbox == SandboxUse::kRequire) {
        console::Complain(console, state == Sandbox::kRefused ? Text::kGradeSandboxRefusedRequired
                                                              : Text::kGradeNoSandbox);
        return kExitUsage;
      }
      if (state == Sandbox::kRefused) {
        console::Complain(console, Text::kGradeSandboxRefused);
      }
    }
  }

  const std::vector<GradingSession> sessions = MakeGradingSessions(options.seed, options.sessions);
  std::vector<std::string> expected;
  expected.reserve(sessions.size());
  for (const GradingSession& session : sessions) {
    expected.push_back(ExpectedOutput(session.input));
  }
  if (!options.sessionsDirectory.empty()) {
    for (std::size_t s = 0; s < sessions.size(); ++s) {
      const fs::path base = options.sessionsDirectory / sessions[s].name;
      if (!WriteFile(console, fs::path(base).concat(".in"), sessions[s].input) ||
          !WriteFile(console, fs::path(base).concat(".expected"), expected[s])) {
        return kExitUsage;
      }
    }
  }
  if (programs.empty()) {
    return kExitNormal;
  }

  ChildLimits limits;
  limits.wallMilliseconds = options.timeoutMilliseconds;
  limits.sandbox = sandbox;
  const std::int32_t jobs =
      options.jobs > 0
          ? options.jobs
          : static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  const std::uint64_t running = UserProcessCount();
  limits.processes = running > 0 ? running + 64 * static_cast<std::uint64_t>(jobs) + 64 : 0;
  AdoptOrphans();
  StopRunsOnSignals();

  // Every (program, session) pair is one task; threads take the next until none is left.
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
      Verdict unfinished = Verdict::kDifferent;
      if (result.run.outputExceeded) {
        unfinished = Verdict::kOutputLimit;
      } else if (result.run.timedOut) {
        unfinished = Verdict::kTimeout;
      } else if (result.run.signal != 0 || result.run.exception != 0 || !result.run.started) {
        unfinished = Verdict::kCrash;
      }
      result.comparison =
          CompareSession(sessions[s].input, expected[s], result.run.out, unfinished);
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
  StopStrayChildren();
  if (const int stop = StopSignal(); stop != 0) {
    console::Complain(console, Text::kGradeStopped, {stop});
    return console::kExitSignalBase + stop;  // as a shell reports a program ended by the signal
  }

  bool allPassed = true;
  std::vector<std::string> taken;
  for (ProgramResult& result : results) {
    for (std::size_t s = 0; s < sessions.size(); ++s) {
      const Verdict verdict = result.sessions[s].comparison.verdict;
      ++result.counts.at(static_cast<std::size_t>(verdict));
      if (sessions[s].kind == SessionKind::kGraded) {
        ++result.graded;
        if (Passes(verdict, options.accept)) {
          ++result.score;
        }
      }
    }
    result.diagnosis = ProgramDiagnosis(result.sessions);
    result.passedAll = result.score == result.graded;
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
       !WriteFile(console, options.jsonFile, Json(options, sessions, results)))) {
    return kExitUsage;
  }
  return allPassed ? kExitNormal : console::kExitGradeFailed;
}

}  // namespace grader
