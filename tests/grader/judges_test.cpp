// Where the class is already graded: the program called as each judge calls its output
// validator or checker, and the problem package it writes. Each caller is played by a harness
// written from its own documented convention (argument order, the feedback folder with or
// without its trailing '/', the team's output on standard input or in a file, and only what the
// caller reads back: the first 256 bytes of judgemessage.txt for LOJ, teammessage.txt before
// judgemessage.txt for Hydro, 1,024 characters of standard error for Hydro's testlib, 256 for
// LOJ's, the -appes XML for Polygon's invoker, the status alone for HUSTOJ), over a table of
// outputs that students' programs (tests/grader/students) really print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "grader/example.h"
#include "grader/sessions.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

using Folder = testing_support::TempFolder;
using grading_test::kExample;
using grading_test::Replace;
using testing_support::ReadWhole;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `argv` (its first word a path) in `cwd`, standard input from `input` (empty: /dev/null),
// standard output and standard error captured.
Ran RunCommand(const std::vector<std::string>& argv, const fs::path& cwd,
               const fs::path& input = {}) {
  const fs::path out = cwd / ".ran-out";
  const fs::path err = cwd / ".ran-err";
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
        chdir(cwd.c_str()) != 0) {
      _exit(125);
    }
    execv(args[0], args.data());
    _exit(126);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadWhole(out),
          ReadWhole(err)};
  fs::remove(out);
  fs::remove(err);
  return ran;
}

// The program that writes the package: the fully static build where the tests built one.
std::string PackagingProgram() {
#ifdef GRAPH_DEMO_STATIC_PROGRAM
  return GRAPH_DEMO_STATIC_PROGRAM;
#else
  return GRAPH_DEMO_PROGRAM;
#endif
}

// The package of 19 sessions (9 of the course's, 9 drawn, 1 open), written as a zip and read
// back as a judge's unzip does (each file with the mode the archive gives it); problem.yaml read
// by a YAML parser, its validator_flags printed.
struct Package {
  Folder folder;
  fs::path root;
  std::string written;  // what --package said
  std::string validatorFlags;
  std::string listing;  // each entry: "MODE NAME", one a line
  Package() : root(folder.path / "graphdemo") {
    const Ran made =
        RunCommand({PackagingProgram(), "--package", (folder.path / "graphdemo.zip").string(),
                    "--sessions", "19", "--seed", "7"},
                   folder.path);
    EXPECT_EQ(made.status, 0) << made.err;
    written = made.out;
    const fs::path reader = folder.path / "read-package.py";
    WriteFile(
        reader,
        "import json, os, sys, zipfile, yaml\n"
        "archive = zipfile.ZipFile(sys.argv[1])\n"
        "for info in archive.infolist():\n"
        "    mode = (info.external_attr >> 16) & 0o777\n"
        "    os.chmod(archive.extract(info, sys.argv[2]), mode)\n"
        "    print('%o %s' % (mode, info.filename))\n"
        "meta = yaml.safe_load(open(os.path.join(sys.argv[2], 'problem.yaml'), encoding='utf-8'))\n"
        "print('flags', meta['validator_flags'], meta['validation'], meta['name'])\n");
    const Ran read = RunCommand({"/usr/bin/python3", reader.string(),
                                 (folder.path / "graphdemo.zip").string(), root.string()},
                                folder.path);
    EXPECT_EQ(read.status, 0) << read.err;
    listing = read.out;
    std::smatch match;
    if (std::regex_search(read.out, match, std::regex("flags (.*) custom 实验四 图\n"))) {
      validatorFlags = match[1];
    }
  }
  fs::path Validator(std::string_view name) const {
    return root / "output_validators" / "graph_demo" / name;
  }
};

// --- The problem package --------------------------------------------------------------------

TEST(JudgePackage, ReadBackEveryCaseAcceptedByItsValidatorAndAWrongOutputRejected) {
  Package package;
  EXPECT_NE(package.written.find("19"), std::string::npos) << package.written;
  EXPECT_EQ(package.validatorFlags, "--accept encoding") << package.listing;
  for (const char* line :
       {"755 output_validators/graph_demo/run\n", "755 output_validators/graph_demo/build\n",
        "755 output_validators/graph_demo/graph-demo\n", "755 output_validators/graph_demo/spj\n",
        "644 problem.yaml\n", "644 domjudge-problem.ini\n",
        "644 problem_statement/problem.zh.tex\n", "644 problem_statement/problem.html\n"}) {
    EXPECT_NE(package.listing.find(line), std::string::npos) << line << package.listing;
  }
  EXPECT_NE(ReadWhole(package.root / "domjudge-problem.ini").find("timelimit = 2\n"),
            std::string::npos);
  // The statement shows the README's session, banner to farewell.
  const std::string html = ReadWhole(package.root / "problem_statement" / "problem.html");
  EXPECT_NE(html.find("<pre>* * *"), std::string::npos) << html;
  EXPECT_NE(html.find("\n2\n\n键盘输入数据建立有向图的邻接表:"), std::string::npos) << html;
  EXPECT_NE(html.find("程序结束，按任意键退出!\n</pre>"), std::string::npos) << html;
#ifdef GRAPH_DEMO_STATIC_PROGRAM
  // The validator asks for no loader: it runs whatever the judge host's C library.
  const Ran headers = RunCommand(
      {"/usr/bin/readelf", "--program-headers", package.Validator("graph-demo").string()},
      package.folder.path);
  EXPECT_EQ(headers.status, 0) << headers.err;
  EXPECT_EQ(headers.out.find("INTERP"), std::string::npos) << headers.out;
  EXPECT_EQ(package.written.find("注意"), std::string::npos);
#endif

  // Every case has its answer; the build script runs; the validator, called as the judge calls
  // it (the feedback folder with its trailing '/', the problem's flags after it), accepts each
  // answer given as the team's output, and rejects another case's answer in a graded case.
  const Ran built = RunCommand({package.Validator("build").string()}, package.Validator(""));
  EXPECT_EQ(built.status, 0) << built.err;
  const std::vector<grader::GradingSession> sessions = grader::MakeGradingSessions(7, 19);
  fs::create_directory(package.folder.path / "feedback");
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(package.root / "data" / "secret")) {
    if (entry.path().extension() != ".in") {
      continue;
    }
    ++cases;
    const fs::path answer = fs::path(entry.path()).replace_extension(".ans");
    ASSERT_TRUE(fs::exists(answer)) << answer;
    const auto judge = [&](const fs::path& teamOutput) {
      return RunCommand({package.Validator("run").string(), entry.path().string(), answer.string(),
                         (package.folder.path / "feedback").string() + "/", "--accept", "encoding"},
                        package.folder.path, teamOutput);
    };
    const Ran right = judge(answer);
    EXPECT_EQ(right.status, 42) << entry.path() << right.err;
    const bool open = entry.path().stem().string().starts_with("open-");
    const Ran wrong = judge(package.root / "data" / "secret" / "course-3-cycle.ans");
    if (entry.path().stem() != "course-3-cycle") {
      EXPECT_EQ(wrong.status, open ? 42 : 43) << entry.path();
    }
  }
  EXPECT_EQ(cases, 19);
  EXPECT_TRUE(fs::exists(package.root / "data" / "sample" / "course-4-vertices.ans"));
}

// --- The callers ----------------------------------------------------------------------------

// What a caller makes of a call: accepted, rejected, or the judge's own error, and the text it
// shows (only what it reads).
enum class Answer { kAccepted, kRejected, kJudgeError };
struct Judged {
  Answer answer;
  std::string shown;
};

// One test case as a judge holds it: its files.
struct Case {
  fs::path input;
  fs::path answer;
  fs::path output;
};

// Where a caller reads the message it shows.
enum class Message { kFeedbackFiles, kStandardError, kReportXml, kNone };

struct Caller {
  std::string name;
  bool tellsJudgeErrors;   // HUSTOJ and Hydro's testlib mode know only right and wrong
  bool showsPresentation;  // a presentation error is its own answer (testlib's status 2)
  Message message;
  std::function<Judged(const Case&, const fs::path& work)> call;
};

std::string Head(const std::string& text, std::size_t bytes) {
  return text.substr(0, std::min(text.size(), bytes));
}

// Whether `text` is whole UTF-8: each lead byte followed by as many continuation bytes as it
// announces, none cut off at the end.
bool WholeUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xe ? 3 : 4;
    if ((lead >= 0x80 && lead < 0xc0) || at + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xc0U) != 0x80) {
        return false;
      }
    }
    at += length;
  }
  return true;
}

std::vector<Caller> Callers(const Package& package, const fs::path& checker) {
  const std::string run = package.Validator("run").string();
  // The problem package format: `run INPUT ANSWER FEEDBACK_DIR [FLAGS] < OUTPUT`, 42 or 43.
  const auto validator = [run](const Case& c, const fs::path& work, bool slash,
                               std::vector<std::string> flags) {
    const fs::path feedback = work / "feedback";
    fs::remove_all(feedback);
    fs::create_directory(feedback);
    std::vector<std::string> argv = {run, c.input.string(), c.answer.string(),
                                     feedback.string() + (slash ? "/" : "")};
    argv.insert(argv.end(), flags.begin(), flags.end());
    const Ran ran = RunCommand(argv, work, c.output);
    const Answer answer = ran.status == 42   ? Answer::kAccepted
                          : ran.status == 43 ? Answer::kRejected
                                             : Answer::kJudgeError;
    return std::pair{answer, feedback};
  };
  // testlib: `CHECKER INPUT OUTPUT ANSWER`, the status, standard error's first bytes.
  const auto testlib = [checker](const Case& c, const fs::path& work, std::size_t read) {
    const Ran ran = RunCommand(
        {checker.string(), c.input.string(), c.output.string(), c.answer.string()}, work);
    const Answer answer = ran.status == 0   ? Answer::kAccepted
                          : ran.status == 3 ? Answer::kJudgeError
                                            : Answer::kRejected;
    return Judged{answer, Head(ran.err, read)};
  };
  return {
      {"problemtools (feedback folder with '/')", true, false, Message::kFeedbackFiles,
       [validator](const Case& c, const fs::path& work) {
         const auto [answer, feedback] = validator(c, work, true, {});
         return Judged{answer, ReadWhole(feedback / "judgemessage.txt")};
       }},
      {"DOMjudge (problem.yaml's validator_flags)", true, false, Message::kFeedbackFiles,
       [validator, flags = package.validatorFlags](const Case& c, const fs::path& work) {
         const auto [answer, feedback] = validator(c, work, true, {"--accept", "encoding"});
         EXPECT_EQ(flags, "--accept encoding");
         return Judged{answer, ReadWhole(feedback / "judgemessage.txt")};
       }},
      {"Hydro's validator (no '/', teammessage.txt first)", true, false, Message::kFeedbackFiles,
       [validator](const Case& c, const fs::path& work) {
         const auto [answer, feedback] = validator(c, work, false, {});
         const fs::path team = feedback / "teammessage.txt";
         return Judged{answer, ReadWhole(fs::exists(team) ? team : feedback / "judgemessage.txt")};
       }},
      {"LOJ's validator (no '/', 256 bytes)", true, false, Message::kFeedbackFiles,
       [validator](const Case& c, const fs::path& work) {
         const auto [answer, feedback] = validator(c, work, false, {});
         return Judged{answer, Head(ReadWhole(feedback / "judgemessage.txt"), 256)};
       }},
      {"Hydro's testlib (1,024 characters of standard error, \"ok \" or not)", false, false,
       Message::kStandardError,
       [testlib](const Case& c, const fs::path& work) {
         Judged judged = testlib(c, work, 1024);
         judged.answer = judged.shown.starts_with("ok ") ? Answer::kAccepted : Answer::kRejected;
         return judged;
       }},
      {"LOJ's testlib (256 bytes of standard error)", true, true, Message::kStandardError,
       [testlib](const Case& c, const fs::path& work) { return testlib(c, work, 256); }},
      {"Polygon's invoker (report -appes)", true, true, Message::kReportXml,
       [checker](const Case& c, const fs::path& work) {
         const fs::path report = work / "report.xml";
         RunCommand({checker.string(), c.input.string(), c.output.string(), c.answer.string(),
                     report.string(), "-appes"},
                    work);
         const std::string xml = ReadWhole(report);
         std::smatch match;
         EXPECT_TRUE(std::regex_match(
             xml, match,
             std::regex(
                 R"re(<\?xml version="1.0" encoding="utf-8"\?><result outcome="([a-z-]+)">([^<]*)</result>\n)re")))
             << xml;
         EXPECT_EQ(xml.find_first_of(std::string("\x01\x1b\x7f", 3)), std::string::npos) << xml;
         const std::string outcome = match[1];
         return Judged{outcome == "accepted" ? Answer::kAccepted
                       : outcome == "fail"   ? Answer::kJudgeError
                                             : Answer::kRejected,
                       outcome + " " + match[2].str()};
       }},
      {"HUSTOJ (spj INPUT ANSWER OUTPUT, status 0)", false, false, Message::kNone,
       [spj = package.Validator("spj").string()](const Case& c, const fs::path& work) {
         const Ran ran =
             RunCommand({spj, c.input.string(), c.answer.string(), c.output.string()}, work);
         return Judged{ran.status == 0 ? Answer::kAccepted : Answer::kRejected, ""};
       }},
  };
}

// Each output a student's program prints for a session, and what every caller must make of it.
TEST(JudgeCallers, EachCallerAsItCallsOverEveryKindOfOutput) {
  Package package;
  const Folder work;
  // Hydro and LOJ compile the checker from source; it starts the program uploaded beside it.
  const fs::path checker = work.path / "checker";
  const Ran compiled = RunCommand({"/usr/bin/c++", "-O1", "-o", checker.string(),
                                   package.Validator("testlib-checker.cc").string()},
                                  work.path);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  fs::copy_file(package.Validator("graph-demo"), work.path / "graph-demo");

  const fs::path secret = package.root / "data" / "secret";
  const auto student = [&](std::string_view name, std::string_view session) {
    fs::path output = work.path / (std::string(name) + "-" + std::string(session) + ".out");
    const Ran ran = RunCommand({std::string(GRADE_STUDENTS_DIR "/") + std::string(name)}, work.path,
                               secret / (std::string(session) + ".in"));
    WriteFile(output, ran.out);
    return output;
  };
  const fs::path right = student("right", "course-4-vertices");
  const std::string rightBytes = ReadWhole(right);
  const auto edited = [&](std::string_view name, const std::string& bytes) {
    WriteFile(work.path / name, bytes);
    return work.path / name;
  };
  // A heading of the student's own (深度优先遍历 for 深度优先非递归遍历, in GBK): the orders are
  // still found after it.
  const fs::path ownHeading = edited(
      "own-heading",
      Replace(
          rightBytes,
          std::string("\xc9\xee\xb6\xc8\xd3\xc5\xcf\xc8\xb7\xc7\xb5\xdd\xb9\xe9\xb1\xe9\xc0\xfa"),
          std::string("\xc9\xee\xb6\xc8\xd3\xc5\xcf\xc8\xb1\xe9\xc0\xfa")));
  const std::string dfs = "\xc9\xee\xb6\xc8\xd3\xc5\xcf\xc8";  // 深度优先 in GBK
  const fs::path crashed = edited("crashed", rightBytes.substr(0, rightBytes.find(dfs)));
  const fs::path empty = edited("empty", "");
  // A banner of the student's own, 150 characters of 图 (GBK): the orders are right, the line
  // shown is cut short between two characters.
  std::string longBanner;
  for (int k = 0; k < 150; ++k) {
    longBanner += "\xcd\xbc";
  }
  const fs::path ownBanner =
      edited("own-banner", longBanner + rightBytes.substr(rightBytes.find('\n')));

  struct Row {
    std::string name;
    std::string session;
    fs::path output;
    fs::path answer;  // empty: the session's own
    Answer expected;
    bool presentation;               // testlib's "wrong output format"
    std::vector<std::string> shown;  // what a caller that shows a message must show of it
  };
  const auto in = [&](std::string_view session) { return secret / (std::string(session) + ".in"); };
  const auto ans = [&](std::string_view session) {
    return secret / (std::string(session) + ".ans");
  };
  const std::vector<Row> rows = {
      {"right", "course-4-vertices", right, {}, Answer::kAccepted, false, {"exact"}},
      {"CR LF",
       "course-4-vertices",
       student("crlf", "course-4-vertices"),
       {},
       Answer::kAccepted,
       false,
       {"line-ends"}},
      {"UTF-8",
       "course-4-vertices",
       student("utf8-output", "course-4-vertices"),
       {},
       Answer::kAccepted,
       false,
       {"encoding"}},
      {"tabs as spaces",
       "course-4-vertices",
       student("tabs-as-spaces", "course-4-vertices"),
       {},
       Answer::kRejected,
       true,
       {"spacing", "菜单"}},
      {"own heading",
       "course-4-vertices",
       ownHeading,
       {},
       Answer::kRejected,
       true,
       {"orders", "深度优先遍历序列"}},
      {"ascending",
       "course-5-cycle",
       student("ascending", "course-5-cycle"),
       {},
       Answer::kRejected,
       false,
       {"different", "深度优先遍历序列", "ascending"}},
      {"typed order",
       "course-4-vertices",
       student("typed-order", "course-4-vertices"),
       {},
       Answer::kRejected,
       false,
       {"different", "邻接表", "typed-order"}},
      {"pop-marking",
       "course-4-vertices",
       student("pop-marking", "course-4-vertices"),
       {},
       Answer::kRejected,
       false,
       {"different", "深度优先遍历序列", "pop-marking"}},
      {"no restart",
       "course-two-arcs",
       student("no-restart", "course-two-arcs"),
       {},
       Answer::kRejected,
       false,
       {"different", "深度优先遍历序列", "no-restart"}},
      {"crash after a flush",
       "course-4-vertices",
       crashed,
       {},
       Answer::kRejected,
       false,
       {"different", "深度优先遍历序列", "实际输出已结束"}},
      {"empty",
       "course-4-vertices",
       empty,
       {},
       Answer::kRejected,
       false,
       {"different", "第1行", "横幅"}},
      {"a long line",
       "course-4-vertices",
       ownBanner,
       {},
       Answer::kRejected,
       true,
       {"orders", "第1行", "横幅", "图图…」"}},
      {"another session's output",
       "course-3-cycle",
       right,
       {},
       Answer::kRejected,
       false,
       {"different"}},
      {"anything, in an open session",
       "open-repeated-arc-01",
       empty,
       {},
       Answer::kAccepted,
       false,
       {"开放会话"}},
      {"the answer of another input",
       "course-3-cycle",
       right,
       ans("course-4-vertices"),
       Answer::kJudgeError,
       false,
       {"裁判数据有误"}},
      {"a missing input",
       "no-such-session",
       right,
       ans("course-4-vertices"),
       Answer::kJudgeError,
       false,
       {"no-such-session"}},
      {"an answer that is a folder",
       "course-4-vertices",
       right,
       secret,
       Answer::kJudgeError,
       false,
       {}},
  };
  for (const Caller& caller : Callers(package, checker)) {
    for (const Row& row : rows) {
      SCOPED_TRACE(caller.name + ": " + row.name);
      const Case c{in(row.session), row.answer.empty() ? ans(row.session) : row.answer, row.output};
      const Judged judged = caller.call(c, work.path);
      // HUSTOJ and Hydro's testlib mode take a failed checker for a wrong answer.
      const Answer expected = row.expected == Answer::kJudgeError && !caller.tellsJudgeErrors
                                  ? Answer::kRejected
                                  : row.expected;
      EXPECT_EQ(judged.answer, expected) << judged.shown;
      if (caller.showsPresentation && row.expected == Answer::kRejected) {
        EXPECT_EQ(judged.shown.starts_with("wrong output format ") ||
                      judged.shown.starts_with("presentation-error "),
                  row.presentation)
            << judged.shown;
      }
      // A message for every case judged (a validator writes none when the judge's data is at
      // fault: it says why on standard error, for the judges' log).
      const bool judgeError = row.expected == Answer::kJudgeError;
      EXPECT_EQ(judged.shown.empty(),
                caller.message == Message::kNone ||
                    (caller.message == Message::kFeedbackFiles && judgeError));
      if (!judged.shown.empty()) {
        // What it shows first is one line of whole UTF-8 within 256 bytes, its line end
        // included: the verdict, where, why.
        const std::size_t end = judged.shown.find('\n');
        EXPECT_TRUE(WholeUtf8(judged.shown.substr(0, end))) << judged.shown;
        if (caller.message != Message::kReportXml) {
          EXPECT_LT(end, 256U) << judged.shown;
        }
        for (const std::string& part : row.shown) {
          EXPECT_NE(Head(judged.shown, 256).find(part), std::string::npos)
              << part << " in: " << judged.shown;
        }
      }
    }
  }
}

}  // namespace
