#include "grader/package.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/exit_status.h"
#include "console/texts.h"
#include "grader/compare.h"
#include "grader/grade_files.h"
#include "grader/options.h"
#include "grader/reports.h"
#include "grader/sessions.h"
#include "grader/zip.h"

namespace grader {

namespace {

using console::Text;
namespace fs = std::filesystem;

// The README's whole session, shown in the statement as the dialogue every program must hold.
constexpr std::string_view kShownSession = "2\n3 3\n1 2\n1 3\n2 3\n0\n";

// Where the validator lies in the package; the format names a program after its folder.
constexpr std::string_view kValidator = "output_validators/graph_demo/";

// The judges call the validator as `run INPUT ANSWER FEEDBACK_DIR [FLAGS...] < TEAM_OUTPUT`.
constexpr std::string_view kRunScript =
    "#!/bin/sh\n"
    "# The judge calls: run INPUT ANSWER FEEDBACK_DIR [FLAGS...] < TEAM_OUTPUT\n"
    "exec \"$(dirname \"$0\")/graph-demo\" --validate \"$@\"\n";

// Run once before the validator (in its folder): an upload that lost the files' modes gets them
// back; where they cannot be changed they are left as they are.
constexpr std::string_view kBuildScript =
    "#!/bin/sh\n"
    "# Run by the judge in this folder before the validator: the files' modes, in case an upload\n"
    "# lost them.\n"
    "chmod 755 run graph-demo spj 2>/dev/null || :\n";

// HUSTOJ's special judge is called `spj INPUT ANSWER OUTPUT` and accepts with status 0; the
// checker takes testlib's order.
constexpr std::string_view kSpjScript =
    "#!/bin/sh\n"
    "# HUSTOJ's special judge: spj INPUT ANSWER OUTPUT, status 0 accepted.\n"
    "exec \"$(dirname \"$0\")/graph-demo\" --checker \"$1\" \"$3\" \"$2\"\n";

// For judges that compile the checker from source (Hydro, LOJ): it starts this program, uploaded
// beside it (or installed), as a testlib checker with the same arguments.
constexpr std::string_view kTestlibChecker =
    R"(// A testlib checker for judges that compile their checker from source (Hydro, LOJ): it
// starts graph-demo, uploaded beside it or installed in /usr/bin, with --checker and the judge's
// own arguments (INPUT OUTPUT ANSWER [REPORT [-appes]]), so that the grading is graph-demo's.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  std::string beside = argv[0];
  beside = beside.find('/') == std::string::npos ? "." : beside.substr(0, beside.rfind('/'));
  const std::string places[] = {"./graph-demo", beside + "/graph-demo", "/usr/bin/graph-demo"};
  for (const std::string& program : places) {
    chmod(program.c_str(), 0755);  // an upload may have lost its mode; else this changes nothing
    std::vector<char*> args = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--checker")};
    for (int i = 1; i < argc; ++i) {
      args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
  }
  std::fprintf(stderr, "FAIL graph-demo not found beside the checker nor installed: %s\n",
               std::strerror(errno));
  return 3;
}
)";

// `text` for LaTeX's running text: its special characters escaped.
std::string TexText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("#$%&_{}").find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else if (c == '\\' || c == '^' || c == '~') {
      out += c == '\\'  ? "\\textbackslash{}"
             : c == '^' ? "\\textasciicircum{}"
                        : "\\textasciitilde{}";
    } else {
      out += c;
    }
  }
  return out;
}

// `text` for HTML.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  }
  return out;
}

// The statement's parts, in both of its forms: the task, each key, the dialogue, the grading.
struct Statement {
  std::string title;
  std::string intro;
  std::vector<std::string> keys;
  std::string dialogueIntro;
  std::string dialogue;  // lines, each ending in '\n'
  std::vector<std::string> closing;
};

Statement MakeStatement(Verdict accept) {
  Statement statement;
  statement.title = Utf8(Text::kBannerTitle);
  statement.title.pop_back();  // its line end
  statement.intro = Utf8(Text::kStatementIntro);
  for (const Text key : {Text::kStatementKey1, Text::kStatementKey2, Text::kStatementKey0}) {
    statement.keys.emplace_back(Utf8(key));
  }
  statement.dialogueIntro = Utf8(Text::kStatementDialogue);
  for (const std::string& line : EchoedTranscript(kShownSession).lines) {
    statement.dialogue += line + "\n";
  }
  const std::string layer =
      std::string(VerdictToken(accept)) + " (" + std::string(Utf8(VerdictSentence(accept))) + ")";
  statement.closing = {Format(Text::kStatementGrading, {layer}),
                       std::string(Utf8(Text::kStatementOpen))};
  return statement;
}

std::string StatementTex(const Statement& statement) {
  std::string out = "\\problemname{" + TexText(statement.title) + "}\n";
  out += "%% plainproblemname: " + statement.title + "\n\n";
  out += TexText(statement.intro) + "\n\n\\begin{itemize}\n";
  for (const std::string& key : statement.keys) {
    out += "\\item " + TexText(key) + "\n";
  }
  out += "\\end{itemize}\n\n" + TexText(statement.dialogueIntro) + "\n\n\\begin{verbatim}\n";
  out += statement.dialogue + "\\end{verbatim}\n";
  for (const std::string& paragraph : statement.closing) {
    // Piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in "\n" + a temporary.
    out += '\n';
    out += TexText(paragraph);
    out += '\n';
  }
  return out;
}

std::string StatementHtml(const Statement& statement) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      HtmlText(statement.title) + "</title>\n</head>\n<body>\n<h1>" + HtmlText(statement.title) +
      "</h1>\n<p>" + HtmlText(statement.intro) + "</p>\n<ul>\n";
  for (const std::string& key : statement.keys) {
    out += "<li>" + HtmlText(key) + "</li>\n";
  }
  out += "</ul>\n<p>" + HtmlText(statement.dialogueIntro) + "</p>\n<pre>" +
         HtmlText(statement.dialogue) + "</pre>\n";
  for (const std::string& paragraph : statement.closing) {
    out += "<p>" + HtmlText(paragraph) + "</p>\n";
  }
  return out + "</body>\n</html>\n";
}

// YAML's and an INI file's double-quoted string (the title holds a space).
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// Every file of the package, in the order a reader meets them.
std::vector<ZipEntry> PackageFiles(const GradeOptions& options,
                                   const std::vector<GradingSession>& sessions,
                                   std::string validator) {
  const Statement statement = MakeStatement(options.accept);
  std::vector<ZipEntry> files;
  files.push_back({"problem.yaml", "# graph-demo " GRAPH_DEMO_VERSION " --package, seed " +
                                       std::to_string(options.seed) +
                                       "\nname: " + Quoted(statement.title) +
                                       "\nvalidation: custom\nvalidator_flags: --accept " +
                                       std::string(VerdictToken(options.accept)) +
                                       "\nlimits:\n  memory: 1024\n  output: 1\n"});
  files.push_back({"domjudge-problem.ini", "name = " + Quoted(statement.title) + "\ntimelimit = " +
                                               SecondsText(options.timeoutMilliseconds) + "\n"});
  files.push_back({"problem_statement/problem.zh.tex", StatementTex(statement)});
  files.push_back({"problem_statement/problem.html", StatementHtml(statement)});
  const auto addCase = [&](std::string_view folder, const GradingSession& session) {
    const std::string base = "data/" + std::string(folder) + "/" + session.name;
    files.push_back({base + ".in", session.input});
    files.push_back({base + ".ans", ExpectedOutput(session.input, console::Encoding::kUtf8)});
  };
  addCase("sample", sessions.front());  // the course's own example
  for (const GradingSession& session : sessions) {
    addCase("secret", session);
  }
  const std::string folder(kValidator);
  files.push_back({folder + "build", std::string(kBuildScript), 0755});
  files.push_back({folder + "run", std::string(kRunScript), 0755});
  files.push_back({folder + "spj", std::string(kSpjScript), 0755});
  files.push_back({folder + "testlib-checker.cc", std::string(kTestlibChecker)});
  files.push_back({folder + "graph-demo", std::move(validator), 0755});
  return files;
}

// Writes each file under `directory`, with its mode.
bool WriteFolder(console::Console& console, const fs::path& directory,
                 const std::vector<ZipEntry>& files) {
  for (const ZipEntry& file : files) {
    const fs::path path = directory / file.name;
    if (!WriteFile(console, path, file.bytes)) {
      return false;
    }
    if ((file.mode & 0111U) != 0) {
      std::error_code error;
      fs::permissions(path, static_cast<fs::perms>(file.mode), error);
    }
  }
  return true;
}

}  // namespace

bool IsPackageCommand(std::span<const char* const> args) {
  return std::any_of(args.begin(), args.end(), [](const char* arg) {
    const std::string_view word = arg;
    return word == "--package" || word.starts_with("--package=");
  });
}

bool IsStaticX8664Program(std::string_view program) {
  const auto number = [&](std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t k = size; k-- > 0;) {
      value = (value << 8U) | static_cast<unsigned char>(program[at + k]);
    }
    return value;
  };
  constexpr std::size_t kHeaderSize = 64;
  constexpr std::uint64_t kMachineX8664 = 62;
  constexpr std::uint64_t kInterpreter = 3;  // PT_INTERP
  if (program.size() < kHeaderSize ||
      !program.starts_with("\x7f"
                           "ELF\x02\x01") ||
      number(18, 2) != kMachineX8664) {
    return false;
  }
  const std::uint64_t table = number(32, 8);
  const std::uint64_t entrySize = number(54, 2);
  const std::uint64_t count = number(56, 2);
  if (entrySize < 4 || table > program.size() || count * entrySize > program.size() - table) {
    return false;
  }
  for (std::uint64_t k = 0; k < count; ++k) {
    if (number(table + k * entrySize, 4) == kInterpreter) {
      return false;
    }
  }
  return true;
}

int RunPackage(console::Console& console, std::span<const char* const> args) {
  // The package's target, then every other option as --grade reads it.
  fs::path target;
  std::vector<const char*> rest;
  std::string malformed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--package" && i + 1 < args.size() && target.empty()) {
      target = args[++i];
    } else if (arg.starts_with("--package=") && target.empty()) {
      target = std::string(arg.substr(arg.find('=') + 1));
    } else {
      rest.push_back(args[i]);
    }
  }
  const GradeOptions options = ParseGradeOptions(rest);
  if (!options.malformed.empty()) {
    malformed = options.malformed;
  } else if (!options.programs.empty()) {
    malformed = options.programs.front();
  } else if (!options.check.empty() || !options.reportDirectory.empty() ||
             !options.csvFile.empty() || !options.jsonFile.empty() ||
             !options.sessionsDirectory.empty() || options.help) {
    malformed = "--package";
  }
  if (target.empty() || !malformed.empty()) {
    console::ComplainWords(console, Text::kPackageOptionMalformed,
                           {malformed.empty() ? "--package" : malformed});
    return console::kExitUsage;
  }
  const bool zip = target.extension() == ".zip";
  std::error_code error;
  if (!zip && fs::exists(target, error) && !fs::is_empty(target, error)) {
    console::ComplainWords(console, Text::kPackageFolderNotEmpty, {target.string()});
    return console::kExitUsage;
  }
  // This program, as the system loaded it, is the validator.
  std::string validator;
  if (const std::error_code unread = ReadWholeFile("/proc/self/exe", validator)) {
    console::ComplainWords(console, Text::kPackageNoProgram, {unread.message()});
    return console::kExitUsage;
  }
  if (!IsStaticX8664Program(validator)) {
    console::Complain(console, Text::kPackageNotStatic);
  }
  // A judge stops a run that does not end at its own time limit and says so, whatever the
  // validator would: the sessions whose input ends without key 0 (where a program may wait, as
  // the course leaves it to) stay out of the package.
  std::vector<GradingSession> sessions = MakeGradingSessions(options.seed, options.sessions);
  std::erase_if(sessions,
                [](const GradingSession& session) { return !EndsWithKeyZero(session.input); });
  const std::vector<ZipEntry> files = PackageFiles(options, sessions, std::move(validator));
  std::uint64_t size = 0;
  if (zip) {
    const std::string archive = ZipArchive(files);
    size = archive.size();
    if (!WriteFile(console, target, archive)) {
      return console::kExitUsage;
    }
  } else {
    for (const ZipEntry& file : files) {
      size += file.bytes.size();
    }
    if (!WriteFolder(console, target, files)) {
      return console::kExitUsage;
    }
  }
  const auto open = std::count_if(sessions.begin(), sessions.end(), [](const GradingSession& s) {
    return s.kind == SessionKind::kOpen;
  });
  console::SayWords(console.out, Text::kPackageWritten,
                    {console::VisibleControls(target.string(), console.encoding()),
                     std::to_string(sessions.size()), std::to_string(open),
                     std::to_string((size + 1023) / 1024)});
  console.out.Flush();
  return console::kExitNormal;
}

}  // namespace grader
