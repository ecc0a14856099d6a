#include "grader/reports.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/console.h"
#include "grader/decode.h"
#include "grader/results.h"

namespace grader {

using console::Text;

namespace {

// The longest report name before ".txt": with the temporary name a file is first written under
// (14 bytes more) and "-N" for a name taken twice, within the 255 bytes a file name may have.
constexpr std::size_t kReportNameBytes = 200;

// A CSV cell of `text`, quoted where it must be. A cell a spreadsheet would take for a formula
// (beginning with =, +, -, @, a tab or a carriage return) gets a ' in front, so that it is shown
// as text, never run.
std::string CsvField(std::string_view text) {
  std::string cell;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    cell = "'";
  }
  cell += text;
  if (cell.find_first_of(",\"\n\r") == std::string::npos && cell == text) {
    return cell;
  }
  std::string out = "\"";
  for (const char c : cell) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

std::string CountsLine(const ProgramResult& result) {
  std::string out;
  for (std::size_t v = 0; v < kVerdictCount; ++v) {
    if (result.counts.at(v) > 0) {
      out += out.empty() ? "" : " ";
      out += std::string(VerdictToken(static_cast<Verdict>(v))) + " " +
             std::to_string(result.counts.at(v));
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
  if (run.memoryKilled) {
    return out + Format(Text::kGradeStoppedAtMemoryLimit, {SizeText(limits.memoryBytes)});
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

// A program's path as a terminal or a report shows it: its control characters made visible, so
// that a folder's name cannot move the cursor or fake a line.
std::string ShownPath(std::string_view program) {
  return console::VisibleControls(program, console::Encoding::kUtf8);
}

// A line of a program's standard error as everything the grader writes shows it: decoded as its
// standard output is, its control characters made visible as in a first difference, so that it
// cannot retitle, clear or rewrite the teacher's terminal.
std::string ShownErrorLine(std::string_view line) {
  return console::VisibleControls(DecodeOutput(line), console::Encoding::kUtf8);
}

// The whole of a program's standard error so shown, line by line.
std::string ShownError(std::string_view err) {
  std::string out;
  for (std::size_t at = 0; at < err.size();) {
    const std::size_t end = std::min(err.find('\n', at), err.size());
    out += ShownErrorLine(err.substr(at, end - at));
    if (end < err.size()) {
      out += '\n';
    }
    at = end + 1;
  }
  return out;
}

}  // namespace

std::string Format(console::Text text, std::initializer_list<std::string_view> words) {
  std::string out;
  {
    console::Writer writer(out, console::Encoding::kUtf8);
    writer.WriteWords(console::TextIn(console::Encoding::kUtf8, text),
                      {words.begin(), words.size()});
  }
  return out;
}

std::string_view Utf8(console::Text text) {
  return console::TextIn(console::Encoding::kUtf8, text);
}

std::string JsonString(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  static constexpr std::string_view kUpperHex = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t begin = pos;
      bool valid = true;
      NextUtf8(text, pos, valid);
      if (valid) {
        out.append(text.substr(begin, pos - begin));
      } else {
        out += '<';
        out += kUpperHex[byte >> 4U];
        out += kUpperHex[byte & 0xfU];
        out += '>';
      }
      continue;
    }
    ++pos;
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

std::string DescribeDifference(const GradingSession& session, const Comparison& comparison) {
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
                  {WalkMistakeToken(mistake), Utf8(WalkMistakeSentence(mistake))});
  }
  return out;
}

std::string DescribeFailure(const GradingSession& session, const SessionResult& result,
                            const ChildLimits& limits) {
  std::string out = DescribeDifference(session, result.comparison);
  // Standard error's first lines (a traceback's last line is its point), then how many more.
  constexpr std::size_t kErrorLinesShown = 12;
  std::size_t lineCount = 0;
  for (std::size_t at = 0; at < result.run.err.size(); ++lineCount) {
    const std::size_t end = std::min(result.run.err.find('\n', at), result.run.err.size());
    if (lineCount < kErrorLinesShown) {
      out += Format(lineCount == 0 ? Text::kGradeErrorOutput : Text::kGradeErrorOutputMore,
                    {ShownErrorLine(std::string_view(result.run.err).substr(at, end - at))});
    }
    at = end + 1;
  }
  if (lineCount > kErrorLinesShown) {
    out += Format(Text::kGradeErrorOutputCut, {std::to_string(lineCount - kErrorLinesShown)});
  }
  return out + HowItEnded(result.run, limits);
}

console::Text DialoguePart(std::string_view input, std::int32_t line) {
  // The lines each part begins with, as the text table gives them (a number may stand where a
  // text has "%d").
  struct Start {
    Text text;
    Text part;
  };
  static constexpr Start kStarts[] = {
      {Text::kBannerRule, Text::kPartBanner},
      {Text::kMenuRule, Text::kPartMenu},
      {Text::kMatrixActionHeading, Text::kPartNetworkPrompts},
      {Text::kMatrixHeading, Text::kPartMatrix},
      {Text::kDigraphActionHeading, Text::kPartDigraphPrompts},
      {Text::kDigraphHeading, Text::kPartLists},
      {Text::kDepthFirstHeading, Text::kPartDepthFirst},
      {Text::kBreadthFirstHeading, Text::kPartBreadthFirst},
      {Text::kFarewell, Text::kPartFarewell},
  };
  const auto begins = [](std::string_view shown, Text text) {
    std::string_view pattern = Utf8(text);
    while (pattern.starts_with('\n')) {
      pattern.remove_prefix(1);
    }
    while (pattern.ends_with('\n')) {
      pattern.remove_suffix(1);
    }
    const std::size_t first = pattern.find("%d");
    if (first == std::string_view::npos) {
      return shown == pattern;
    }
    const std::string_view before = pattern.substr(0, first);
    const std::string_view after = pattern.substr(pattern.rfind("%d") + 2);
    return shown.size() >= before.size() + after.size() && shown.starts_with(before) &&
           shown.ends_with(after);
  };
  const std::string output = ExpectedOutput(input, console::Encoding::kUtf8);
  Text part = Text::kPartBanner;
  std::size_t at = 0;
  for (std::int32_t n = 1; n <= line && at < output.size(); ++n) {
    const std::size_t end = std::min(output.find('\n', at), output.size());
    const std::string_view shown = std::string_view(output).substr(at, end - at);
    for (const Start& start : kStarts) {
      if (begins(shown, start.text)) {
        part = start.part;
      }
    }
    at = end + 1;
  }
  return part;
}

std::string CutToBytes(std::string_view utf8, std::size_t bytes) {
  if (utf8.size() <= bytes) {
    return std::string(utf8);
  }
  const std::string_view cut = Utf8(Text::kJudgeCut);
  if (bytes < cut.size()) {
    return "";
  }
  std::size_t end = bytes - cut.size();
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xc0U) == 0x80) {
    --end;  // back to the first byte of the character it would cut
  }
  return std::string(utf8.substr(0, end)).append(cut);
}

std::string OneLineSummary(const GradingSession& session, const Comparison& comparison,
                           Verdict accept, std::size_t budget) {
  const SessionOutcome outcome = Outcome(session.kind, comparison.verdict, accept);
  const std::string_view token = VerdictToken(comparison.verdict);
  const std::string_view sentence = Utf8(VerdictSentence(comparison.verdict));
  if (outcome == SessionOutcome::kNotCounted) {
    return CutToBytes(Utf8(Text::kJudgeOpenPassed), budget);
  }
  if (outcome == SessionOutcome::kPassed) {
    return CutToBytes(Format(Text::kJudgePassed, {token, sentence}), budget);
  }
  std::string out = Format(Text::kJudgeFailed, {token, sentence});
  if (const auto& difference = comparison.firstDifference) {
    out += Format(Text::kJudgeWhere, {std::to_string(difference->line),
                                      Utf8(DialoguePart(session.input, difference->line))});
  }
  if (!comparison.diagnosis.empty()) {
    out += Format(Text::kJudgeDiagnosis, {DiagnosisTokens(comparison.diagnosis)});
  }
  if (const auto& difference = comparison.firstDifference) {
    // The two lines share what room is left.
    const std::size_t frame = Format(Text::kJudgeLines, {"", ""}).size();
    const std::size_t room = budget > out.size() + frame ? (budget - out.size() - frame) / 2 : 0;
    out += difference->actualEnded
               ? Format(Text::kJudgeActualEnded, {CutToBytes(difference->expected, 2 * room)})
               : Format(Text::kJudgeLines, {CutToBytes(difference->expected, room),
                                            CutToBytes(difference->actual, room)});
  }
  return CutToBytes(out, budget);
}

std::string XmlText(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  while (at <= utf8.size()) {
    // Line feeds and tabs kept, every other control shown.
    const std::size_t end = std::min(utf8.find_first_of("\n\t", at), utf8.size());
    for (const char c :
         console::VisibleControls(utf8.substr(at, end - at), console::Encoding::kUtf8)) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          out += c;
      }
    }
    if (end < utf8.size()) {
      out += utf8[end];
    }
    at = end + 1;
  }
  return out;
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
  out += ContainmentLine(limits);
  out += ProgramLine(result);
  for (const WalkMistake mistake : result.diagnosis) {
    out += Format(Text::kGradeDiagnosisLine,
                  {WalkMistakeToken(mistake), Utf8(WalkMistakeSentence(mistake))});
  }
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    if (!Passes(result.sessions[s].comparison.verdict, options.accept)) {
      out += '\n';
      out += DescribeFailure(sessions[s], result.sessions[s], limits);
    }
  }
  return out;
}

namespace {

// What the containment could not give, each as a JSON token and a sentence.
struct NotHeld {
  std::string_view token;
  Text sentence;
};

std::vector<NotHeld> NotHeldHere(const Containment& containment) {
  std::vector<NotHeld> missing;
  if (containment.memory != LimitScope::kRun) {
    missing.push_back({"memory-per-run", Text::kGradeNotHeldMemory});
  }
  if (containment.disk != LimitScope::kRun) {
    missing.push_back({"disk-per-run", Text::kGradeNotHeldDisk});
  }
  if (containment.processes != LimitScope::kRun) {
    missing.push_back({"processes-per-run", Text::kGradeNotHeldProcesses});
  }
  if (containment.enclosure != Enclosure::kBwrap) {
    missing.push_back({"grader-hidden", Text::kGradeNotHeldGrader});
  }
  if (containment.oneAtATime) {
    missing.push_back({"runs-apart", Text::kGradeNotHeldApart});
  }
  return missing;
}

std::string_view EnclosureToken(Enclosure enclosure) {
  switch (enclosure) {
    case Enclosure::kBwrap:
      return "bwrap";
    case Enclosure::kJobObject:
      return "job-object";
    case Enclosure::kNone:
      break;
  }
  return "none";
}

std::string_view ScopeToken(LimitScope scope) {
  switch (scope) {
    case LimitScope::kRun:
      return "run";
    case LimitScope::kProcess:
      return "process";
    case LimitScope::kUser:
      return "user";
    case LimitScope::kNone:
      break;
  }
  return "none";
}

// The containment as one CSV cell and a JSON token list: its parts joined by '+'.
std::string ContainmentToken(const Containment& containment) {
  std::string out(EnclosureToken(containment.enclosure));
  if (containment.ownUsers) {
    out += "+own-users";
  }
  if (containment.processNamespaces) {
    out += "+pid-namespaces";
  }
  if (containment.controlGroups != 0) {
    out += "+cgroup-v" + std::to_string(containment.controlGroups);
  }
  if (containment.oneAtATime) {
    out += "+one-at-a-time";
  }
  return out;
}

// The containment in JSON: what shut each run in, its limits and where each held, and what could
// not be had.
std::string ContainmentJson(const ChildLimits& limits) {
  const Containment& containment = limits.containment;
  std::string out = "{\"enclosure\": \"" + std::string(EnclosureToken(containment.enclosure)) +
                    "\", \"summary\": \"" + ContainmentToken(containment) + "\"";
  out += ", \"own_users\": ";
  out += containment.ownUsers ? "true" : "false";
  out += ", \"first_uid\": " + std::to_string(containment.firstUid);
  out += ", \"process_namespaces\": ";
  out += containment.processNamespaces ? "true" : "false";
  out += ", \"control_groups\": " + std::to_string(containment.controlGroups);
  out += ", \"one_at_a_time\": ";
  out += containment.oneAtATime ? "true" : "false";
  out += ", \"memory_bytes\": " + std::to_string(limits.memoryBytes) + ", \"memory_per\": \"" +
         std::string(ScopeToken(containment.memory)) + "\"";
  out += ", \"processes\": " + std::to_string(limits.processes) + ", \"processes_per\": \"" +
         std::string(ScopeToken(containment.processes)) + "\"";
  out +=
      ", \"disk_bytes\": " +
      std::to_string(containment.disk == LimitScope::kRun ? limits.diskBytes : limits.fileBytes) +
      ", \"disk_per\": \"" +
      std::string(containment.disk == LimitScope::kProcess ? "file"
                                                           : ScopeToken(containment.disk)) +
      "\"";
  out += ", \"not_held\": [";
  const std::vector<NotHeld> missing = NotHeldHere(containment);
  for (std::size_t k = 0; k < missing.size(); ++k) {
    out += k == 0 ? "\"" : ", \"";
    out += missing[k].token;
    out += '"';
  }
  return out + "]}";
}

}  // namespace

std::string ContainmentLine(const ChildLimits& limits) {
  const Containment& containment = limits.containment;
  std::string how;
  switch (containment.enclosure) {
    case Enclosure::kBwrap:
      how = Utf8(Text::kGradeEnclosureBwrap);
      break;
    case Enclosure::kJobObject:
      how = Utf8(Text::kGradeEnclosureJob);
      break;
    case Enclosure::kNone:
      how = Utf8(Text::kGradeEnclosureNone);
      break;
  }
  const auto add = [&](const std::string& part) {
    how += ", ";
    how += part;
  };
  if (containment.ownUsers) {
    add(Format(Text::kGradeOwnUsers,
               {std::to_string(containment.firstUid),
                std::to_string(containment.firstUid + containment.jobs - 1)}));
  } else if (containment.enclosure != Enclosure::kJobObject) {
    add(std::string(Utf8(Text::kGradeGradersUser)));
  }
  if (containment.processNamespaces) {
    add(std::string(Utf8(Text::kGradeProcessNamespaces)));
  }
  if (containment.controlGroups != 0) {
    add(Format(Text::kGradeControlGroups, {std::to_string(containment.controlGroups)}));
  }
  if (containment.oneAtATime) {
    add(std::string(Utf8(Text::kGradeOneAtATime)));
  }
  std::string bounds =
      Format(containment.memory == LimitScope::kRun ? Text::kGradeLimitMemoryRun
                                                    : Text::kGradeLimitMemoryProcess,
             {SizeText(limits.memoryBytes)});
  if (limits.processes > 0) {
    bounds +=
        ", " + Format(containment.processes == LimitScope::kRun ? Text::kGradeLimitProcessesRun
                                                                : Text::kGradeLimitProcessesUser,
                      {std::to_string(limits.processes)});
  }
  if (containment.disk == LimitScope::kRun) {
    bounds += ", " + Format(Text::kGradeLimitDiskRun, {SizeText(limits.diskBytes)});
  } else if (containment.disk == LimitScope::kProcess) {
    bounds += ", " + Format(Text::kGradeLimitDiskFile, {SizeText(limits.fileBytes)});
  }
  bounds += ", " + Format(Text::kGradeLimitTime, {SecondsText(limits.wallMilliseconds)});
  return Format(Text::kGradeContainment, {how, bounds});
}

std::string NotHeldLine(const ChildLimits& limits) {
  std::string what;
  for (const NotHeld& missing : NotHeldHere(limits.containment)) {
    what += what.empty() ? "" : "; ";
    what += Utf8(missing.sentence);
  }
  return what.empty() ? what : Format(Text::kGradeNotHeld, {what});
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
                 const std::vector<ProgramResult>& results, const ChildLimits& limits) {
  std::string out = "{\"containment\": " + ContainmentJson(limits) + ",\n \"sessions\": [";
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
    out += "{\"program\": " + JsonString(ShownPath(result.program)) +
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
             ", \"stderr\": " + JsonString(DecodeOutput(session.run.err)) +
             ", \"stderr_shown\": " + JsonString(ShownError(session.run.err)) +
             ", \"memory_killed\": " + (session.run.memoryKilled ? "true" : "false") + "}";
    }
    out += "]}";
  }
  return out + "]}\n";
}

std::string Csv(const std::vector<ProgramResult>& results, const ChildLimits& limits) {
  std::string out = "program,score,graded";
  // Piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in "," + a temporary.
  for (std::size_t v = 0; v < kVerdictCount; ++v) {
    out += ',';
    out += VerdictToken(static_cast<Verdict>(v));
  }
  out += ",containment\n";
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
    out += ',';
    out += ContainmentToken(limits.containment);
    out += '\n';
  }
  return out;
}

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
  if (name.size() > kReportNameBytes) {
    // Its beginning, cut where a character begins, and a short hash of the whole path.
    std::uint32_t hash = 2166136261U;  // FNV-1a
    for (const char c : program) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    std::size_t cut = kReportNameBytes - 9;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0U) == 0x80) {
      --cut;
    }
    static constexpr std::string_view kHex = "0123456789abcdef";
    name.resize(cut);
    name += '-';
    for (int shift = 28; shift >= 0; shift -= 4) {
      name += kHex[(hash >> static_cast<unsigned>(shift)) & 0xfU];
    }
  }
  std::string unique = name;
  for (int k = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++k) {
    unique = name + "-" + std::to_string(k);
  }
  taken.push_back(unique);
  return unique + ".txt";
}

}  // namespace grader
