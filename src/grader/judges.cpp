#include "grader/judges.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/exit_status.h"
#include "console/input.h"
#include "console/texts.h"
#include "grader/compare.h"
#include "grader/grade_files.h"
#include "grader/reports.h"
#include "grader/results.h"
#include "grader/sessions.h"
#include "grader/verdicts.h"

namespace grader {

namespace {

using console::Text;
namespace fs = std::filesystem;

// What the judges show of a message: LOJ the first 256 bytes of a feedback file or of standard
// error (Hydro 1,024), so the verdict, where and why come first and within them.
constexpr std::size_t kShownBytes = 256;

// A judge's call: its files in order, --accept, and whether it was well formed.
struct JudgeCall {
  std::vector<std::string_view> files;
  Verdict accept = Verdict::kEncoding;
  bool appes = false;  // testlib's -appes: the report as XML
  bool malformed = false;
};

JudgeCall ParseJudgeCall(std::span<const char* const> args, std::string_view mode) {
  JudgeCall call;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == mode) {
      continue;
    }
    if (arg == "--accept" || arg.starts_with("--accept=")) {
      const std::string_view value = arg == "--accept"
                                         ? (i + 1 < args.size() ? args[++i] : std::string_view())
                                         : arg.substr(arg.find('=') + 1);
      const auto layer = ParseVerdict(value);
      call.malformed = call.malformed || !layer || *layer > Verdict::kOrders;
      call.accept = layer.value_or(Verdict::kEncoding);
    } else if (arg == "-appes") {
      call.appes = true;
    } else if (arg.starts_with("-") || arg.empty()) {
      call.malformed = true;
    } else {
      call.files.push_back(arg);
    }
  }
  return call;
}

// One test case graded: the session (named after its input file, its kind from what it types)
// and the comparison of the team's output with this program's.
struct JudgedCase {
  GradingSession session;
  Comparison comparison;
};

// Reads the input and the answer, checks that the answer is this program's output for the input
// (in GBK, as --sessions-out writes it, or in UTF-8, as --package does), and compares `output`
// with this program's output, as --grade does a run's. Nullopt when the judge's data is at
// fault, with the line that says why in `reason` (UTF-8).
std::optional<JudgedCase> JudgeCase(const fs::path& inputFile, const fs::path& answerFile,
                                    std::string_view output, std::string& reason) {
  std::string input;
  std::string answer;
  for (const auto& [path, bytes] :
       {std::pair{&inputFile, &input}, std::pair{&answerFile, &answer}}) {
    if (const std::error_code error = ReadWholeFile(*path, *bytes)) {
      reason = Format(
          Text::kGradeFileUnreadable,
          {console::VisibleControls(path->string(), console::Encoding::kUtf8), error.message()});
      return std::nullopt;
    }
  }
  std::string expected = ExpectedOutput(input, console::Encoding::kGbk);
  if (answer != expected && answer != ExpectedOutput(input, console::Encoding::kUtf8)) {
    reason = Format(Text::kJudgeAnswerNotTheInputs,
                    {console::VisibleControls(answerFile.string(), console::Encoding::kUtf8),
                     console::VisibleControls(inputFile.string(), console::Encoding::kUtf8)});
    return std::nullopt;
  }
  JudgedCase judged;
  judged.comparison = CompareSession(input, expected, output);
  judged.session = {.name = inputFile.stem().string(), .kind = KindOfInput(input), .input = input};
  return judged;
}

std::string ReadStandardInput(console::Console& console) {
  std::string bytes;
  for (int c = console.in.GetChar(); c != console::Reader::kEnd; c = console.in.GetChar()) {
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// A UTF-8 line on standard error, whatever the terminal's encoding: the judges read their
// checkers' and validators' messages as UTF-8.
void TellJudge(console::Console& console, std::string_view utf8) {
  console.err.Write(utf8);
  console.err.Flush();
}

}  // namespace

JudgeMode JudgeModeOf(std::span<const char* const> args) {
  for (const std::string_view arg : args) {
    if (arg == "--validate") {
      return JudgeMode::kValidate;
    }
    if (arg == "--checker") {
      return JudgeMode::kChecker;
    }
  }
  return JudgeMode::kNone;
}

int RunValidate(console::Console& console, std::span<const char* const> args) {
  const JudgeCall call = ParseJudgeCall(args, "--validate");
  if (call.malformed || call.appes || call.files.size() != 3) {
    TellJudge(console, Utf8(Text::kJudgeValidateUsage));
    return console::kExitUsage;
  }
  const std::string output = ReadStandardInput(console);
  std::string reason;
  const auto judged = JudgeCase(call.files[0], call.files[1], output, reason);
  if (!judged) {
    TellJudge(console, reason);
    return console::kExitJudgeError;
  }
  const bool failed = Outcome(judged->session.kind, judged->comparison.verdict, call.accept) ==
                      SessionOutcome::kFailed;
  std::string message =
      OneLineSummary(judged->session, judged->comparison, call.accept, kShownBytes - 1) + "\n";
  if (failed) {
    // Piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in "\n" + a temporary.
    message += '\n';
    SessionResult shown;
    shown.comparison = judged->comparison;
    message += DescribeDifference(judged->session, shown);
  }
  // A folder named with or without its trailing separator: the judges differ.
  const fs::path feedback(call.files[2]);
  for (const char* name : {"judgemessage.txt", "teammessage.txt"}) {
    if (!WriteFile(console, feedback / name, message)) {
      return console::kExitJudgeError;
    }
  }
  return failed ? console::kExitValidatorRejected : console::kExitValidatorAccepted;
}

int RunChecker(console::Console& console, std::span<const char* const> args) {
  const JudgeCall call = ParseJudgeCall(args, "--checker");
  // What a result is called by testlib: its status, its prefix and its -appes outcome.
  struct Result {
    int status;
    std::string_view prefix;
    std::string_view outcome;
  };
  static constexpr Result kFail = {console::kExitCheckerFail, "FAIL ", "fail"};
  static constexpr Result kOk = {console::kExitCheckerOk, "ok ", "accepted"};
  static constexpr Result kWrong = {console::kExitCheckerWrongAnswer, "wrong answer ",
                                    "wrong-answer"};
  static constexpr Result kFormat = {console::kExitCheckerPresentation, "wrong output format ",
                                     "presentation-error"};
  Result result = kFail;
  std::string message;
  std::optional<JudgedCase> judged;
  if (call.malformed || call.files.size() < 3 || call.files.size() > 4 ||
      (call.appes && call.files.size() != 4)) {
    message = Utf8(Text::kJudgeCheckerUsage);
  } else {
    std::string output;
    if (const std::error_code error = ReadWholeFile(call.files[1], output)) {
      message = Format(
          Text::kGradeFileUnreadable,
          {console::VisibleControls(call.files[1], console::Encoding::kUtf8), error.message()});
    } else {
      judged = JudgeCase(call.files[0], call.files[2], output, message);
    }
  }
  if (judged) {
    const Verdict verdict = judged->comparison.verdict;
    const SessionOutcome outcome = Outcome(judged->session.kind, verdict, call.accept);
    result = outcome != SessionOutcome::kFailed                         ? kOk
             : verdict > Verdict::kExact && verdict <= Verdict::kOrders ? kFormat
                                                                        : kWrong;
    message = OneLineSummary(judged->session, judged->comparison, call.accept,
                             kShownBytes - 1 - result.prefix.size());
  } else {
    // The reason without its line end, within the bytes the judges show.
    while (message.ends_with('\n')) {
      message.pop_back();
    }
    message = CutToBytes(message, kShownBytes - 1 - result.prefix.size());
  }
  const std::string line = std::string(result.prefix).append(message) + "\n";
  TellJudge(console, line);
  if (call.files.size() == 4) {
    const std::string report =
        call.appes ? std::string(R"(<?xml version="1.0" encoding="utf-8"?><result outcome=")")
                         .append(result.outcome)
                         .append("\">")
                         .append(XmlText(message))
                         .append("</result>\n")
                   : line;
    if (!WriteFile(console, fs::path(call.files[3]), report)) {
      return console::kExitCheckerFail;
    }
  }
  return result.status;
}

}  // namespace grader
