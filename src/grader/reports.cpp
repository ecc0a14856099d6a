#include "grader/reports.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <map>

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

// A signal's name and what it means, as " (SIGSEGV 段错误)"; empty for one not named here.
std::string SignalName(int signal) {
  struct Named {
    std::string_view name;
    int number;
    Text meaning;
  };
  static const Named kNamed[] = {
      {"SIGSEGV", SIGSEGV, Text::kGradeSignalSegv}, {"SIGFPE", SIGFPE, Text::kGradeSignalFpe},
      {"SIGABRT", SIGABRT, Text::kGradeSignalAbrt}, {"SIGILL", SIGILL, Text::kGradeSignalIll},
      {"SIGTERM", SIGTERM, Text::kGradeSignalTerm},
#ifdef SIGBUS
      {"SIGBUS", SIGBUS, Text::kGradeSignalBus},
#endif
#ifdef SIGKILL
      {"SIGKILL", SIGKILL, Text::kGradeSignalKill},
#endif
#ifdef SIGXCPU
      {"SIGXCPU", SIGXCPU, Text::kGradeSignalXcpu},
#endif
#ifdef SIGXFSZ
      {"SIGXFSZ", SIGXFSZ, Text::kGradeSignalXfsz},
#endif
#ifdef SIGPIPE
      {"SIGPIPE", SIGPIPE, Text::kGradeSignalPipe},
#endif
  };
  for (const Named& named : kNamed) {
    if (named.number == signal) {
      return " (" + std::string(named.name) + " " + std::string(Utf8(named.meaning)) + ")";
    }
  }
  return "";
}

// A Windows exception's meaning, as " (访问冲突)"; empty for one not named here.
std::string ExceptionName(std::uint32_t exception) {
  static constexpr std::pair<std::uint32_t, Text> kNamed[] = {
      {0xC0000005U, Text::kGradeExceptionAccess},  {0xC0000094U, Text::kGradeExceptionDivide},
      {0xC00000FDU, Text::kGradeExceptionStack},   {0xC0000409U, Text::kGradeExceptionFastFail},
      {0xC000001DU, Text::kGradeExceptionIllegal}, {0xC0000374U, Text::kGradeExceptionHeap}};
  for (const auto& [code, meaning] : kNamed) {
    if (code == exception) {
      return " (" + std::string(Utf8(meaning)) + ")";
    }
  }
  return "";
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
    status = "signal " + std::to_string(run.signal) + SignalName(run.signal);
  } else if (run.exception != 0) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    status = "exception 0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
      status += kHex[(run.exception >> static_cast<unsigned>(shift)) & 0xfU];
    }
    status += ExceptionName(run.exception);
  }
  return out + Format(Text::kGradeExitStatus, {status});
}

// Whether a run stopped after writing all it should have: no line of its output differs.
bool RightSoFar(const Comparison& comparison) {
  const std::optional<FirstDifference>& difference = comparison.firstDifference;
  return Stopped(comparison.verdict) && difference && difference->expected.empty() &&
         difference->actual.empty() && !difference->actualEnded;
}

// The banner's own lines as a report and the page name them.
std::string IdentityWords(const std::optional<Identity>& identity) {
  // A student's own lines may hold anything: their control characters are shown, never obeyed.
  const auto shown = [](std::string_view line) {
    return console::VisibleControls(line, console::Encoding::kUtf8);
  };
  return identity
             ? Format(Text::kGradeIdentity, {shown(identity->className), shown(identity->author)})
             : std::string(Utf8(Text::kGradeIdentityMissing));
}

// What the notations in a first difference's lines stand for ("^I 为制表符, ..."); empty when
// it shows none.
std::string LegendWords(const FirstDifference& difference) {
  std::string out;
  const auto add = [&](std::string_view words) {
    out += out.empty() ? "" : ", ";
    out += words;
  };
  for (const char c : difference.controls) {
    if (c == '\t') {
      add(Utf8(Text::kGradeLegendTab));
    } else if (c == '\r') {
      add(Utf8(Text::kGradeLegendReturn));
    } else if (c == '\x1b') {
      add(Utf8(Text::kGradeLegendEscape));
    } else {
      add(Format(Text::kGradeLegendControl,
                 {console::VisibleControls(std::string(1, c), console::Encoding::kUtf8)}));
    }
  }
  if (difference.loneBytes) {
    add(Utf8(Text::kGradeLegendByte));
  }
  return out;
}

// A sentence for each result not found, or not the program's ("第1个操作:
// 没有找到广度优先遍历序列").
std::vector<std::string> ResultSentences(const Comparison& comparison) {
  std::vector<std::string> sentences;
  for (const ResultCheck& check : comparison.results) {
    if (!check.same) {
      const std::string_view part = Utf8(DialoguePartSentence(check.part));
      sentences.push_back(Format(
          Text::kGradeResultOfAction,
          {std::to_string(check.action),
           Format(check.found ? Text::kGradeResultDifferent : Text::kGradeResultMissing, {part})}));
    }
  }
  return sentences;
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

std::string SecondsText(std::int64_t milliseconds) {
  std::string out = std::to_string(milliseconds / 1000);
  if (const std::int64_t rest = milliseconds % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);
    while (fraction.back() == '0') {
      fraction.pop_back();
    }
    out += "." + fraction;
  }
  return out;
}

std::vector<std::size_t> FailedSessions(const std::vector<GradingSession>& sessions,
                                        const ProgramResult& result, Verdict accept) {
  std::vector<std::size_t> failed;
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const Verdict verdict = result.sessions[s].comparison.verdict;
    if (sessions[s].kind == SessionKind::kGraded ? !Passes(verdict, accept) : Stopped(verdict)) {
      failed.push_back(s);
    }
  }
  return failed;
}

std::string DescribeDifference(const GradingSession& session, const SessionResult& result) {
  std::string out = Format(Text::kGradeSessionLine, {session.name, SessionKindToken(session.kind),
                                                     VerdictToken(result.comparison.verdict)});
  if (result.comparison.verdict == Verdict::kNotRunnable) {
    return out + Format(Text::kGradeNotRunnable, {result.run.startError});
  }
  // A run stopped before its end shows what it printed under a terminal, where there is such a run.
  const bool stopped = Stopped(result.comparison.verdict);
  const Comparison& shown =
      result.terminalComparison ? *result.terminalComparison : result.comparison;
  if (result.terminalComparison) {
    out += Utf8(Text::kGradeTerminalRun);
  }
  if (shown.firstDifference) {
    const FirstDifference& difference = *shown.firstDifference;
    const Transcript transcript = EchoedTranscript(session.input);
    std::size_t end = 0;
    while (end < transcript.lines.size() && transcript.outputLine[end] != difference.line) {
      ++end;
    }
    if (stopped) {
      // Every line typed up to where it stopped, each after the prompt that asked for it.
      out += Utf8(Text::kGradeTypedHeading);
      for (std::size_t i = 0; i < end; ++i) {
        if (!transcript.typed[i]) {
          continue;
        }
        std::size_t prompt = i;
        while (prompt > 0 &&
               (transcript.typed[prompt - 1] || transcript.lines[prompt - 1].empty())) {
          --prompt;
        }
        if (prompt > 0 && (i == 0 || prompt - 1 != i - 1 || !transcript.typed[i - 1])) {
          out += Format(Text::kGradeContextLine, {transcript.lines[prompt - 1]});
        }
        out += Format(Text::kGradeTypedLine, {transcript.lines[i]});
      }
    } else {
      // The dialogue before the differing line, typed lines marked: from the menu key of the
      // action it lies in, or the last few lines.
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
    }
    // A program stopped after writing all it should have has no differing line to show.
    out += RightSoFar(shown)
               ? std::string(Utf8(Text::kGradeOutputRightNotEnded))
               : Format(Text::kGradeDifferenceAt, {std::to_string(difference.line),
                                                   Utf8(DialoguePartSentence(difference.part))});
    out += Format(Text::kGradeExpectedLine, {difference.expected});
    out += difference.actualEnded ? std::string(Utf8(Text::kGradeActualEnded))
                                  : Format(Text::kGradeActualLine, {difference.actual});
    // The caret under the first differing character; wide characters take two columns.
    std::size_t columns = 0;
    std::size_t seen = 0;
    const std::string& line = difference.actual.empty() ? difference.expected : difference.actual;
    for (std::size_t pos = 0; pos < line.size() && seen < difference.column; ++seen) {
      const auto lead = static_cast<unsigned char>(line[pos]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
      columns += lead >= 0xe0 ? 2 : 1;
      pos += length;
    }
    out += Format(Text::kGradeCaretLine, {std::string(columns, ' ')});
    if (const std::string legend = LegendWords(difference); !legend.empty()) {
      out += Format(Text::kGradeLegend, {legend});
    }
  }
  for (const std::string& missing : ResultSentences(result.comparison)) {
    out += Format(Text::kGradeIndented, {missing});
  }
  for (const WalkMistake mistake : result.comparison.diagnosis) {
    out += Format(Text::kGradeDiagnosisLine,
                  {WalkMistakeToken(mistake), Utf8(WalkMistakeSentence(mistake))});
  }
  return out;
}

std::string DescribeFailure(const GradingSession& session, const SessionResult& result,
                            const ChildLimits& limits) {
  std::string out = DescribeDifference(session, result);
  if (result.comparison.verdict == Verdict::kNotRunnable) {
    return out;  // it never ran: no standard error, no end
  }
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
    out += Format(Text::kJudgeWhere,
                  {std::to_string(difference->line), Utf8(DialoguePartSentence(difference->part))});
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

std::string ProgramLine(const ProgramResult& result, const std::vector<GradingSession>& sessions) {
  std::string out =
      Format(Text::kGradeProgramLine, {ShownPath(result.program), std::to_string(result.score),
                                       std::to_string(result.graded), CountsLine(result)});
  if (!result.diagnosis.empty()) {
    out += Format(Text::kGradeProgramDiagnosis, {DiagnosisTokens(result.diagnosis)});
  }
  if (!result.notRunnable.empty()) {
    out += Format(Text::kGradeNotRunnable, {result.notRunnable});
  }
  // The open sessions it did not end or crashed in, counted by verdict.
  std::map<Verdict, std::int32_t> open;
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const Verdict verdict = result.sessions[s].comparison.verdict;
    if (sessions[s].kind == SessionKind::kOpen && Stopped(verdict)) {
      ++open[verdict];
    }
  }
  if (!open.empty()) {
    std::string counts;
    for (const auto& [verdict, count] : open) {
      counts += counts.empty() ? "" : " ";
      counts += std::string(VerdictToken(verdict)) + " " + std::to_string(count);
    }
    out += Format(Text::kGradeProgramOpen, {counts});
  }
  return out;
}

std::string SameAuthors(const std::vector<ProgramResult>& results) {
  // By the author line with its white space as one space.
  std::map<std::string, std::vector<std::string>> programs;
  for (const ProgramResult& result : results) {
    if (result.identity) {
      std::string key;
      for (const char c : result.identity->author) {
        if (c == ' ' || c == '\t') {
          if (!key.empty() && key.back() != ' ') {
            key += ' ';
          }
        } else {
          key += c;
        }
      }
      programs[key].push_back(ShownPath(result.program));
    }
  }
  std::string out;
  for (const auto& [author, paths] : programs) {
    if (paths.size() > 1) {
      std::string list;
      for (const std::string& path : paths) {
        list += list.empty() ? "" : ", ";
        list += path;
      }
      out += Format(Text::kGradeSameAuthor, {ShownPath(author), list});
    }
  }
  return out;
}

std::string FullReport(const GradingSettings& settings, bool verbose,
                       const std::vector<GradingSession>& sessions, const ProgramResult& result,
                       const ChildLimits& limits) {
  std::string out = Format(Text::kGradeReportHeading,
                           {ShownPath(result.program), std::to_string(settings.seed),
                            std::to_string(sessions.size()), VerdictToken(settings.accept)});
  out += Format(Text::kGradeReportSettings, {settings.version, ShownPath(settings.source),
                                             SecondsText(settings.timeoutMilliseconds)});
  out += ContainmentLine(limits);
  if (settings.incomplete) {
    out += Utf8(Text::kGradeReportIncomplete);
  }
  out += Format(Text::kGradeReportLine, {IdentityWords(result.identity)});
  out += ProgramLine(result, sessions);
  for (const WalkMistake mistake : result.diagnosis) {
    out += Format(Text::kGradeDiagnosisLine,
                  {WalkMistakeToken(mistake), Utf8(WalkMistakeSentence(mistake))});
  }
  if (result.passedWithStatus > 0 || result.passedWithErrors > 0) {
    out += Format(Text::kGradeSummaryFlags, {std::to_string(result.passedWithStatus),
                                             std::to_string(result.passedWithErrors)});
  }
  // The summary: each failing session, graded first, then the open ones.
  const std::vector<std::size_t> failed = FailedSessions(sessions, result, settings.accept);
  for (const SessionKind kind : {SessionKind::kGraded, SessionKind::kOpen}) {
    bool headed = false;
    for (const std::size_t s : failed) {
      if (sessions[s].kind != kind) {
        continue;
      }
      if (!headed) {
        out += Utf8(kind == SessionKind::kGraded ? Text::kGradeSummaryFailed
                                                 : Text::kGradeSummaryOpen);
        headed = true;
      }
      // Where it differs as its description shows it: under a terminal where it ran there too.
      const SessionResult& session = result.sessions[s];
      const Comparison& comparison =
          session.terminalComparison ? *session.terminalComparison : session.comparison;
      const std::string where =
          comparison.firstDifference && !RightSoFar(comparison)
              ? Format(Text::kGradeSummaryWhere,
                       {Utf8(DialoguePartSentence(comparison.firstDifference->part))})
              : "";
      out += Format(Text::kGradeSummaryLine,
                    {sessions[s].name, Utf8(VerdictSentence(session.comparison.verdict)),
                     VerdictToken(session.comparison.verdict), where});
    }
  }
  const std::size_t described =
      verbose ? failed.size() : std::min(failed.size(), kDescribedFailures);
  if (described < failed.size()) {
    out += Format(Text::kGradeSummaryShown,
                  {std::to_string(described), std::to_string(failed.size())});
  }
  for (std::size_t k = 0; k < described; ++k) {
    out += '\n';
    out += DescribeFailure(sessions[failed[k]], result.sessions[failed[k]], limits);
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
           ", \"actual_ended\": " + (difference.actualEnded ? "true" : "false") + ", \"part\": \"" +
           std::string(DialoguePartToken(difference.part)) + "\"}";
  } else {
    out += "null";
  }
  return out;
}

std::string ComparisonMoreJson(const Comparison& comparison) {
  std::string out = "\"identity\": ";
  if (comparison.identity) {
    out += "{\"class\": " + JsonString(comparison.identity->className) +
           ", \"author\": " + JsonString(comparison.identity->author) + "}";
  } else {
    out += "null";
  }
  out += ", \"results\": [";
  for (std::size_t k = 0; k < comparison.results.size(); ++k) {
    const ResultCheck& check = comparison.results[k];
    out += k == 0 ? "" : ", ";
    out += "{\"part\": \"" + std::string(DialoguePartToken(check.part)) +
           "\", \"action\": " + std::to_string(check.action) +
           ", \"found\": " + (check.found ? "true" : "false") +
           ", \"same\": " + (check.same ? "true" : "false") + "}";
  }
  return out + "]";
}

std::string CheckWordsJson(const Comparison& comparison) {
  const bool passed = Passes(comparison.verdict, kDefaultAccept);
  std::string verdict;
  if (passed) {
    verdict = Format(Text::kGradeCheckPassed, {Utf8(VerdictSentence(comparison.verdict))});
  } else if (comparison.verdict == Verdict::kOrders) {
    // The results the session holds, named: it may hold no matrix, or no order.
    std::string parts;
    for (const ResultCheck& check : comparison.results) {
      const std::string_view name = Utf8(DialoguePartSentence(check.part));
      if (parts.find(name) == std::string::npos) {
        parts += parts.empty() ? "" : "、";
        parts += name;
      }
    }
    verdict = Format(Text::kGradeCheckFailed, {Format(Text::kGradeResultsSame, {parts})});
  } else {
    verdict = Format(Text::kGradeCheckFailed, {Utf8(VerdictSentence(comparison.verdict))});
  }
  if (!passed && comparison.verdict <= Verdict::kOrders) {
    verdict += Format(Text::kGradeCheckOnRequest, {VerdictToken(comparison.verdict)});
  }
  std::string out = "\"passed\": ";
  out += passed ? "true" : "false";
  out += ", \"words\": {\"verdict\": " + JsonString(verdict) +
         ", \"identity\": " + JsonString(IdentityWords(comparison.identity)) + ", \"where\": ";
  if (comparison.firstDifference) {
    out += JsonString(Format(Text::kGradeCheckWhere,
                             {std::to_string(comparison.firstDifference->line),
                              Utf8(DialoguePartSentence(comparison.firstDifference->part))})) +
           ", \"legend\": " + JsonString(LegendWords(*comparison.firstDifference));
  } else {
    out += "\"\", \"legend\": \"\"";
  }
  out += ", \"results\": [";
  bool first = true;
  for (const std::string& sentence : ResultSentences(comparison)) {
    out += first ? "" : ", ";
    out += JsonString(sentence);
    first = false;
  }
  out += "], \"diagnosis\": [";
  for (std::size_t d = 0; d < comparison.diagnosis.size(); ++d) {
    out += d == 0 ? "" : ", ";
    out += JsonString(Utf8(WalkMistakeSentence(comparison.diagnosis[d])));
  }
  return out + "]}";
}

std::string Json(const GradingSettings& settings, const std::vector<GradingSession>& sessions,
                 const std::vector<ProgramResult>& results) {
  std::string out = "{\"containment\": " + ContainmentJson(settings.limits) + ",\n \"sessions\": [";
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
           std::string(VerdictToken(settings.accept)) + "\", \"diagnosis\": [";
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
             ", \"memory_killed\": " + (session.run.memoryKilled ? "true" : "false") +
             ", \"seconds\": " + SecondsText(session.milliseconds) + ", \"flags\": [";
      // A passing run that ended with a status but 0, or wrote to standard error: flagged only.
      const bool passed = sessions[s].kind == SessionKind::kGraded &&
                          Passes(session.comparison.verdict, settings.accept);
      const bool status = passed && EndedWithStatus(session.run);
      out += status ? "\"exit-status\"" : "";
      out += passed && WroteErrors(session.run) ? (status ? ", \"stderr\"" : "\"stderr\"") : "";
      out += "], " + ComparisonMoreJson(session.comparison) + "}";
    }
    out += "], \"class\": " + JsonString(result.identity ? result.identity->className : "") +
           ", \"author\": " + JsonString(result.identity ? result.identity->author : "") +
           ", \"not_runnable\": " +
           (result.notRunnable.empty() ? "null" : JsonString(result.notRunnable)) +
           ", \"open_not_ended\": " + std::to_string(result.openNotEnded) +
           ", \"open_crashed\": " + std::to_string(result.openCrashed) +
           ", \"passed_with_status\": " + std::to_string(result.passedWithStatus) +
           ", \"passed_with_errors\": " + std::to_string(result.passedWithErrors) +
           ", \"seconds\": " + SecondsText(result.milliseconds) + "}";
  }
  out += "],\n \"grading\": {\"version\": " + JsonString(settings.version) +
         ", \"seed\": " + std::to_string(settings.seed) +
         ", \"sessions\": " + std::to_string(settings.sessions) +
         ", \"source\": " + JsonString(settings.source) + ", \"accept\": \"" +
         std::string(VerdictToken(settings.accept)) +
         "\", \"timeout_seconds\": " + SecondsText(settings.timeoutMilliseconds) +
         ", \"require_end\": " + (settings.requireEnd ? "true" : "false") +
         ", \"incomplete\": " + (settings.incomplete ? "true" : "false") + "}";
  return out + "}\n";
}

std::string Csv(const GradingSettings& settings, const std::vector<ProgramResult>& results) {
  std::string out = "program,score,graded";
  // Piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in "," + a temporary.
  for (std::size_t v = 0; v < kVerdictCount; ++v) {
    out += ',';
    out += VerdictToken(static_cast<Verdict>(v));
  }
  out +=
      ",class,author,open_not_ended,open_crashed,passed_with_status,passed_with_errors,seconds,"
      "version,seed,sessions,source,accept,timeout,containment,require_end,incomplete\n";
  // The settings, the same in every row.
  std::string settingsFields;
  for (const std::string& field :
       {settings.version, std::to_string(settings.seed), std::to_string(settings.sessions),
        CsvField(ShownPath(settings.source)), std::string(VerdictToken(settings.accept)),
        SecondsText(settings.timeoutMilliseconds), ContainmentToken(settings.limits.containment),
        std::string(settings.requireEnd ? "1" : "0"),
        std::string(settings.incomplete ? "1" : "0")}) {
    settingsFields += ',';
    settingsFields += field;
  }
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
    for (const std::string& field :
         {CsvField(ShownPath(result.identity ? result.identity->className : "")),
          CsvField(ShownPath(result.identity ? result.identity->author : "")),
          std::to_string(result.openNotEnded), std::to_string(result.openCrashed),
          std::to_string(result.passedWithStatus), std::to_string(result.passedWithErrors),
          SecondsText(result.milliseconds)}) {
      out += ',';
      out += field;
    }
    out += settingsFields;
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
