// Grading a class (--grade): the whole grader on students' programs written for these tests
// (tests/grader/students), each of which must get its verdicts and its diagnosis; nothing a
// student's program starts may outlive the grading. The whole grader's tests also check the
// Windows build under wine (GRAPH_DEMO_STUDENTS names the students' programs built for it, where
// the shell scripts' parts are played by runaway.cpp).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "grader/compare.h"
#include "grader/example.h"
#include "grader/sessions.h"
#include "support/session.h"

namespace {

using grading_test::kExample;
using grading_test::Replace;
using testing_support::RunProgram;
using testing_support::SessionResult;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of /proc/PID: what it holds, or "" once the process has ended (a process may end
// between the opening and the reading, where a stream would throw).
std::string ProcessFile(const std::filesystem::path& path) {
  std::string content;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return content;
  }
  char buffer[4096];
  for (ssize_t got = 0; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return content;
}

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "grade-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// One program's part of the JSON file: score, graded, the program's diagnosis, each session's
// verdict by session name, the banner's own lines, why it could not run, its open sessions that
// did not end.
struct Graded {
  int score = -1;
  int graded = -1;
  std::string diagnosis;
  std::map<std::string, std::string> verdicts;
  std::string className;
  std::string author;
  std::string notRunnable;
  int openNotEnded = -1;
};

std::map<std::string, Graded> ReadJson(const std::string& json) {
  std::map<std::string, Graded> programs;
  const std::regex program(
      R"re(\{"program": "([^"]*)", "score": (\d+), "graded": (\d+), "accept": "[a-z-]+", "diagnosis": \[([^\]]*)\])re");
  const std::regex result(R"re(\{"session": "([^"]*)", "verdict": "([a-z-]+)")re");
  const std::regex end(
      R"re("class": "([^"]*)", "author": "([^"]*)", "not_runnable": (null|"[^"]*"), "open_not_ended": (\d+))re");
  std::size_t at = json.find("\"programs\"");
  std::smatch match;
  std::string rest = json.substr(at);
  Graded* current = nullptr;
  std::istringstream lines(rest);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, program)) {
      current = &programs[std::filesystem::path(match[1].str()).filename().string()];
      current->score = std::stoi(match[2]);
      current->graded = std::stoi(match[3]);
      current->diagnosis = match[4];
    }
    if (current != nullptr && std::regex_search(line, match, result)) {
      current->verdicts[match[1]] = match[2];
    }
    if (current != nullptr && std::regex_search(line, match, end)) {
      current->className = match[1];
      current->author = match[2];
      current->notRunnable = match[3];
      current->openNotEnded = std::stoi(match[4]);
    }
  }
  return programs;
}

bool SleepersLeft(const std::filesystem::path& outlive) {
  // The process table: any of outlive.sh's sleepers, or of the copies of `outlive` (outlive.exe:
  // wine runs each Windows process as one of this system's, named by its path, which holds
  // this test's own folder), still there?
  const std::string folder = outlive.parent_path().filename().string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string command = ProcessFile(entry.path() / "cmdline");
    if (command.find("31415") != std::string::npos || command.find("31416") != std::string::npos) {
      if (command.starts_with("sleep")) {
        return true;
      }
    }
    if (command.find(folder) != std::string::npos &&
        command.find("outlive.exe") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The students' programs built for the program under test: for the Windows build under wine
// when GRAPH_DEMO_STUDENTS names them, else for this system.
const char* TargetStudents() {
  return std::getenv("GRAPH_DEMO_STUDENTS");
}

std::string Students(std::string_view name) {
  if (TargetStudents() != nullptr) {
    return (std::string(TargetStudents()) + "/").append(name) + ".exe";
  }
  return std::string(GRADE_STUDENTS_DIR "/") += name;
}

// A program that does not end by itself (endless, sleeper, outlive): a shell script here, a
// program of runaway.cpp for Windows.
std::string Runaway(std::string_view name) {
  if (TargetStudents() != nullptr) {
    return Students(name);
  }
  return (std::string(GRADE_SCRIPTS_DIR "/").append(name)) + ".sh";
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The grader run as `uid` (where this test is root and it is not 0; else as this test's user),
// its standard output and error captured.
SessionResult RunGraderAs(uid_t uid, const std::vector<std::string>& environment,
                          const std::vector<std::string>& args) {
  Folder folder;
  const testing_support::ProgramCommand command(environment, args);
  const std::filesystem::path out = folder.path / "out";
  const std::filesystem::path err = folder.path / "err";
  const pid_t child = fork();
  if (child == 0) {
    const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0 ||
        (getuid() == 0 && uid != 0 &&
         (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
          setresuid(uid, uid, uid) != 0))) {
      _exit(125);
    }
    command.Exec();
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {ReadFile(out), ReadFile(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Each student's program with what it must get, a hand-in that cannot be run among them. `all` is
// the verdict every graded session must have; otherwise `some` must be among them.
TEST(GradeClass, EachStudentGetsItsVerdictsAndDiagnosis) {
  Folder folder;
  const std::vector<std::string> names = {
      "right",       "ascending",     "typed-order",    "pop-marking",
      "no-restart",  "crlf",          "utf8-output",    "tabs-as-spaces",
      "half-matrix", "crash-on-zero", "loop-on-repeat", "wang",
      "li",          "zhao"};
  std::vector<std::string> args = {"--grade",
                                   "--sessions",
                                   "24",
                                   "--timeout",
                                   "2",
                                   "--json",
                                   (folder.path / "class.json").string(),
                                   "--csv",
                                   (folder.path / "class.csv").string(),
                                   "--report",
                                   (folder.path / "reports").string()};
  for (const std::string& name : names) {
    args.push_back(Students(name));
  }
  // outlive.exe leaves its markers beside itself: a copy here.
  const std::string outlive = (folder.path / FileName(Runaway("outlive"))).string();
  std::filesystem::copy_file(Runaway("outlive"), outlive);
  args.push_back(outlive);
  // A hand-in that was never made executable (for Windows: no program at all).
  const std::string handIn = (folder.path / "main.py").string();
  std::ofstream(handIn) << "print('hello')\n";
  args.push_back(handIn);
  // Each Windows program starts slowly under wine; the right ones still end well within 5 s.
  args[4] = TargetStudents() != nullptr ? "5" : "2";
  const SessionResult run = RunProgram("", {"LC_ALL=C.UTF-8"}, args);
  EXPECT_EQ(run.status, 1) << run.err;
  const auto programs = ReadJson(ReadFile(folder.path / "class.json"));

  struct Row {
    std::string program;
    bool fullMarks;
    int openNotEnded;  // open sessions it did not end
    const char* all;   // every graded session's verdict, or ""
    const char* some;  // a verdict some graded session has, or ""
    const char* diagnosis;
    const char* className;
    const char* author;
  };
  const char* const kQuelvar = "Quelvar 9K7706428815";
  const Row rows[] = {
      {"right", true, 0, "exact", "", "", "Tolvane", kQuelvar},
      {"ascending", false, 0, "", "different", "\"ascending\"", "Tolvane", kQuelvar},
      {"typed-order", false, 0, "", "different", "\"typed-order\"", "Tolvane", kQuelvar},
      {"pop-marking", false, 0, "", "different", "\"pop-marking\"", "Tolvane", kQuelvar},
      {"no-restart", false, 0, "", "different", "\"no-restart\"", "Tolvane", kQuelvar},
      {"crlf", true, 0, "line-ends", "", "", "Tolvane", kQuelvar},
      {"utf8-output", true, 0, "encoding", "", "", "Tolvane", kQuelvar},
      {"tabs-as-spaces", false, 0, "spacing", "", "", "Tolvane", kQuelvar},
      {"half-matrix", false, 0, "", "different", "", "Tolvane", kQuelvar},
      {"crash-on-zero", false, 0, "", "crash", "", "Tolvane", kQuelvar},
      // The course's stepping rule never finishes a list with a repeated arc, and the course's
      // reader never sees the input's end: where the course leaves these open, not ending is
      // reported, not counted.
      {"loop-on-repeat", true, 1, "exact", "", "", "Tolvane", kQuelvar},
      {"wang", true, 3, "exact", "", "", "计算机科学与技术2301班", "王鑫璟 2023011234"},
      {"li", false, 0, "orders", "", "", "计科2302班", "李喆 2023020001"},
      {"zhao", false, 0, "", "crash", "", "软件工程2303班", "赵璟 2023030003"},
      {FileName(outlive), false, 0, "different", "", "", "", ""},
      {"main.py", false, 0, "not-runnable", "", "", "", ""},
  };
  const auto sessions = grader::MakeGradingSessions(grader::kDefaultGradingSeed, 24);
  ASSERT_EQ(sessions.size(), 26U);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    const std::string key = row.program == FileName(outlive) || row.program == "main.py"
                                ? row.program
                                : FileName(Students(row.program));
    ASSERT_EQ(programs.count(key), 1U);
    const Graded& graded = programs.at(key);
    EXPECT_EQ(graded.graded, 23);
    EXPECT_EQ(graded.score == graded.graded, row.fullMarks) << graded.score;
    EXPECT_EQ(graded.diagnosis, row.diagnosis);
    EXPECT_EQ(graded.openNotEnded, row.openNotEnded);
    EXPECT_EQ(graded.className, row.className);
    EXPECT_EQ(graded.author, row.author);
    std::set<std::string> seen;
    for (const auto& session : sessions) {
      if (session.kind == grader::SessionKind::kGraded) {
        seen.insert(graded.verdicts.at(session.name));
      }
    }
    if (*row.all != '\0') {
      EXPECT_EQ(seen, std::set<std::string>{row.all});
    } else {
      EXPECT_TRUE(seen.contains(row.some));
    }
  }
  // Where the course leaves repeated arcs open: a program that loops on them runs out of time
  // there and only there.
  for (const auto& session : sessions) {
    if (session.name.starts_with("open-repeated-arc")) {
      EXPECT_EQ(programs.at(FileName(Students("loop-on-repeat"))).verdicts.at(session.name),
                "timeout");
    }
  }
  EXPECT_EQ(programs.at(FileName(Students("wang"))).verdicts.at("open-ends-at-menu"), "timeout");
  EXPECT_EQ(programs.at(FileName(Students("crash-on-zero"))).verdicts.at("course-0-vertices"),
            "crash");
  EXPECT_EQ(programs.at(FileName(Students("zhao"))).verdicts.at("course-0-vertices"), "crash");
  EXPECT_NE(programs.at("main.py").notRunnable, "null");
  const Graded& halfMatrix = programs.at(FileName(Students("half-matrix")));
  EXPECT_EQ(halfMatrix.verdicts.at("course-4-vertices"), "exact");
  EXPECT_EQ(halfMatrix.verdicts.at("course-network"), "different");
  EXPECT_FALSE(SleepersLeft(outlive));
  // What outlive.exe started would have left its marker after two seconds.
  if (TargetStudents() != nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(std::filesystem::exists(outlive + ".outlived"));
    EXPECT_FALSE(SleepersLeft(outlive));
  }
  // The programs that print the same author are pointed out.
  EXPECT_NE(run.out.find(testing_support::AsWritten(
                "横幅中的作者 Quelvar 9K7706428815 出现在多份程序里", true)),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(testing_support::AsWritten("王鑫璟 2023011234 出现", true)),
            std::string::npos);

  // A report per program, named after its path; a CSV row per program after the header, today's
  // columns first.
  const std::string report = ReadFile(
      folder.path / "reports" / (Replace(Students("pop-marking"), "/", "_").substr(1) + ".txt"));
  EXPECT_NE(report.find("pop-marking: 深度优先遍历用顶点栈"), std::string::npos) << report;
  EXPECT_NE(report.find("    > 4 4"), std::string::npos) << report;
  const std::string csv = ReadFile(folder.path / "class.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 17);
  EXPECT_TRUE(
      csv.starts_with("program,score,graded,exact,line-ends,encoding,spacing,orders,"
                      "different,timeout,crash,output-limit,"))
      << csv;
  EXPECT_NE(csv.find("/" + FileName(Students("right")) + ",23,23,25,0,0,0,0,1,0,0,0,0,Tolvane,"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("/" + FileName(Students("wang")) +
                     ",23,23,23,0,0,0,0,0,3,0,0,0,"
                     "计算机科学与技术2301班,王鑫璟 2023011234,3,0,"),
            std::string::npos)
      << csv;
}

// What a failure's description says before the output of its second run, under a terminal.
constexpr const char* kTerminalRun = "在伪终端中再运行一次";

TEST(GradeClass, RunawayProgramsAreStoppedAndCounted) {
  // The writer gets time enough to pass the output limit however busy the machine is.
  // The report names the limit that stopped it.
  for (const auto& [program, timeout, verdict, stopped] :
       {std::tuple{"endless", "20", "output-limit", "已停止: 标准输出超过上限 1 MiB\n"},
        std::tuple{"sleeper", "0.3", "timeout", "已停止: 运行超过时间上限 0.3 秒\n"}}) {
    Folder folder;
    const SessionResult run =
        RunProgram("", {"LC_ALL=C.UTF-8"},
                   {"--grade", "--sessions", "9", "--timeout", timeout, "--jobs", "3", "--json",
                    (folder.path / "j.json").string(), Runaway(program)});
    EXPECT_EQ(run.status, 1) << run.err;
    std::set<std::string> seen;
    const auto programs = ReadJson(ReadFile(folder.path / "j.json"));
    for (const auto& [session, v] : programs.at(FileName(Runaway(program))).verdicts) {
      seen.insert(v);
    }
    EXPECT_EQ(seen, std::set<std::string>{verdict}) << program;
    EXPECT_NE(run.out.find(testing_support::AsWritten(stopped, true)), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find(testing_support::AsWritten("退出状态", true)), std::string::npos);
    // A graded session that ran out of time is run once more under a terminal (POSIX only), to
    // show what sat in a buffer.
    EXPECT_EQ(run.out.find(testing_support::AsWritten(kTerminalRun, true)) != std::string::npos,
              std::string_view(verdict) == "timeout" && TargetStudents() == nullptr)
        << run.out;
  }
}

// A program that crashes with its output still in its stdio buffer: its report shows what was
// typed up to where it stopped and, from the same input run under a terminal, what it printed;
// the signal is named; the summary names each failing session and the part where it differs.
TEST(GradeFiles, AReportShowsWhatACrashedProgramDid) {
  Folder folder;
  const SessionResult run = RunProgram(
      "", {"LC_ALL=C.UTF-8"},
      {"--grade", "--sessions", "9", "--report", (folder.path / "r").string(), Students("zhao")});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string report =
      ReadFile(folder.path / "r" / (Replace(Students("zhao"), "/", "_").substr(1) + ".txt"));
  for (const std::string_view line : {
           "班级: 软件工程2303班  作者: 赵璟 2023030003\n",
           "未通过的会话:\n  course-0-vertices  崩溃 (crash), 第一处不同在",
           "会话 course-0-vertices (graded): crash\n",
           "    > 2\n    | 请输入图的顶点数(<20),弧数(以空格作为间隔):\n    > 0 0\n",
           kTerminalRun,
           "行(深度优先遍历序列)第一处不同:\n    应为: \n    实际: (输出到此结束)\n",
           "  退出状态: signal 11 (SIGSEGV 段错误)\n",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
}

// The course's reader never sees the input's end and its stepping rule never finishes a list
// with a repeated arc: a program that does as described passes, its runs that did not end
// reported apart; --require-end counts them.
TEST(GradeClass, OpenSessionsThatDoNotEndCountOnlyWhenAskedTo) {
  // Under wine, where each time limit is long, the default alone: what counts is the same code.
  const std::vector<bool> asked =
      TargetStudents() != nullptr ? std::vector<bool>{false} : std::vector<bool>{false, true};
  for (const bool require : asked) {
    // Under wine each run starts slowly.
    std::vector<std::string> args = {
        "--grade",       "--sessions", "19", "--timeout", TargetStudents() != nullptr ? "5" : "0.5",
        Students("wang")};
    if (require) {
      args.insert(args.begin() + 1, "--require-end");
    }
    const SessionResult run = RunProgram("", {"LC_ALL=C.UTF-8"}, args);
    EXPECT_EQ(run.status, require ? 1 : 0) << run.err;
    EXPECT_NE(run.out.find(testing_support::AsWritten(
                  "得分 18/18  exact 18 timeout 3\n  不计分的会话: timeout 3\n", true)),
              std::string::npos)
        << run.out;
    // Its text is not compared there: a run that did not end is not run again under a terminal.
    EXPECT_EQ(run.out.find(testing_support::AsWritten(kTerminalRun, true)), std::string::npos)
        << run.out;
  }
}

// Ctrl-C (or SIGTERM, SIGHUP) while programs run: the grader stops every one of them and what
// they started, removes their folders, writes what it graded whole, and ends with 128 + the
// signal after one line.
TEST(GradeClass, AStopSignalStopsEveryProgramAndLeavesNothing) {
  Folder folder;
  // The runs' own users (where the grader is root) may pass through it to their folders.
  std::filesystem::permissions(folder.path, std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  // The processes whose working folder lies in this test's TMPDIR (the runs' folders are made
  // there): those of this grading alone, whatever other tests run beside it. Their command lines.
  const auto inFolder = [&] {
    std::vector<std::string> commands;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::error_code error;
      const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
      if (!error && cwd.string().starts_with(folder.path.string())) {
        commands.push_back(ProcessFile(entry.path() / "cmdline"));
      }
    }
    return commands;
  };
  // Both runs at once are sleeper.sh's: the first program's runs, taken before, have ended.
  const auto sleeping = [&] {
    const auto commands = inFolder();
    return std::count(commands.begin(), commands.end(),
                      std::string("sleep\0"
                                  "30\0",
                                  9)) == 2;
  };
  // First a program whose every session leaves a sleeper that escaped with setsid (not
  // outlive.sh, whose sleepers other tests look for), then sleeper.sh, which runs until it is
  // stopped.
  Folder scripts;
  const std::filesystem::path escaper = scripts.path / "escaper.sh";
  std::ofstream(escaper) << "#!/bin/sh\nsetsid sleep 27182 &\ncat >/dev/null\necho done\n";
  std::filesystem::permissions(escaper, std::filesystem::perms::owner_all);
  const testing_support::ProgramCommand command(
      {"LC_ALL=C.UTF-8", "TMPDIR=" + folder.path.string()},
      {"--grade", "--sessions", "9", "--timeout", "20", "--jobs", "2", "--json",
       (scripts.path / "j.json").string(), escaper.string(), Runaway("sleeper")});
  const pid_t grader = fork();
  if (grader == 0) {
    command.Exec();
  }
  // However slowly the machine runs them: until sleeper.sh runs, or the grading has ended
  // without it.
  int status = 0;
  bool ended = false;
  while (!sleeping() && !ended) {
    usleep(50'000);
    ended = waitpid(grader, &status, WNOHANG) == grader;
  }
  ASSERT_FALSE(ended) << "the grading ended before sleeper.sh ran: " << status;
  kill(grader, SIGINT);
  waitpid(grader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  EXPECT_TRUE(inFolder().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  // The program graded whole before the signal is written, marked incomplete; the other is not.
  const std::string json = ReadFile(scripts.path / "j.json");
  EXPECT_NE(json.find("escaper.sh"), std::string::npos) << json;
  EXPECT_EQ(json.find("sleeper.sh"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("incomplete": true)"), std::string::npos) << json;
}

// A program's path is shown with its control characters visible, on the terminal, in its
// report's name and heading and in the CSV: a student's folder name cannot fake a line.
TEST(GradeClass, ControlCharactersInAPathAreShownNotObeyed) {
  Folder folder;
  const std::filesystem::path program = folder.path / "a\x1b[2J\n得分 99.sh";
  std::filesystem::copy_file(Runaway("sleeper"), program);
  const SessionResult run = RunProgram(
      "", {"LC_ALL=C.UTF-8"},
      {"--grade", "--sessions", "9", "--timeout", "0.1", "--report", (folder.path / "r").string(),
       "--csv", (folder.path / "c.csv").string(), program.string()});
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("a^[[2J^J得分 99.sh"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(folder.path / "c.csv").find('\x1b'), std::string::npos);
  const auto report = *std::filesystem::directory_iterator(folder.path / "r");
  EXPECT_EQ(report.path().filename().string().find_first_of("\x1b\n"), std::string::npos);
  EXPECT_EQ(ReadFile(report.path()).find('\x1b'), std::string::npos);
}

// The report folder may be one the students can write into: a link planted at a report's name,
// or at the CSV's or the JSON's, is replaced, never written through.
TEST(GradeFiles, NeverWrittenThroughALinkPlantedAtTheirName) {
  Folder folder;
  const std::filesystem::path program = folder.path / "p.sh";
  std::filesystem::copy_file(Runaway("sleeper"), program);
  std::filesystem::create_directory(folder.path / "r");
  const std::filesystem::path planted[] = {
      folder.path / "r" / (Replace(program.string(), "/", "_").substr(1) + ".txt"),
      folder.path / "r" / "c.csv", folder.path / "r" / "j.json"};
  for (const std::filesystem::path& name : planted) {
    const std::filesystem::path victim = folder.path / ("victim-" + name.filename().string());
    std::ofstream(victim) << "the teacher's own";
    std::filesystem::create_symlink(victim, name);
  }
  const SessionResult run = RunProgram(
      "", {"LC_ALL=C.UTF-8"},
      {"--grade", "--sessions", "1", "--timeout", "0.1", "--report", (folder.path / "r").string(),
       "--csv", planted[1].string(), "--json", planted[2].string(), program.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  for (const std::filesystem::path& name : planted) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name))) << name;
    EXPECT_EQ(ReadFile(folder.path / ("victim-" + name.filename().string())), "the teacher's own");
  }
}

// A name held by a folder, or in a folder with the sticky bit by another user's file, is left as
// it is: the report, the CSV and the JSON go under the next free name, which a line says. A
// path too long for a file name gives a report name cut short with a hash of the whole path.
TEST(GradeFiles, HeldNamesGetTheNextFreeNameAndLongPathsAShortName) {
  Folder folder;
  std::filesystem::permissions(folder.path, std::filesystem::perms::all);
  const std::string longFolder = std::string(120, 'a') + "/" + std::string(120, 'b');
  std::filesystem::create_directories(folder.path / "class" / longFolder);
  for (const char* name : {"p.sh", "q.sh"}) {
    std::filesystem::copy_file(Runaway("sleeper"), folder.path / "class" / longFolder / name);
  }
  const std::filesystem::path shared = folder.path / "shared";
  std::filesystem::create_directory(shared);
  std::filesystem::permissions(shared,
                               std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  // As another user, where this test is root: root's files in the sticky folder are held.
  constexpr uid_t kTeacher = 61234;
  const bool otherUser = getuid() == 0;
  std::filesystem::create_directory(shared / "class.csv");
  std::ofstream(shared / "class.json") << "root's own\n";
  const SessionResult run = RunGraderAs(
      kTeacher, {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"},
      {"--grade", "--sessions", "1", "--timeout", "0.1", "--report", shared.string(), "--csv",
       (shared / "class.csv").string(), "--json", (shared / "class.json").string(),
       (folder.path / "class" / longFolder / "p.sh").string(),
       (folder.path / "class" / longFolder / "q.sh").string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(shared / "class.csv"));
  EXPECT_NE(ReadFile(shared / "class-2.csv").find("p.sh,0,9,"), std::string::npos);
  EXPECT_NE(run.err.find((shared / "class.csv").string() + " 的名字已被占用"), std::string::npos)
      << run.err;
  if (otherUser) {
    EXPECT_EQ(ReadFile(shared / "class.json"), "root's own\n");
    EXPECT_NE(ReadFile(shared / "class-2.json").find("\"programs\""), std::string::npos);
  } else {
    std::cout << "[files] a file of another user in a sticky folder: not shown, the test is not "
                 "run as root\n";
  }
  // Two reports, each named within the limit and apart by their hashes.
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(shared)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".txt")) {
      reports.push_back(name);
      EXPECT_LE(name.size(), 210U) << name;
    }
  }
  EXPECT_EQ(reports.size(), 2U) << run.err;
}

// A program that wrote the whole right output and then did not end: its report says so rather
// than showing two empty lines as a difference, and shows its standard error's first lines.
TEST(GradeFiles, AReportSaysRightButNotEndedAndShowsStandardError) {
  Folder folder;
  const std::filesystem::path program = folder.path / "late.sh";
  std::ofstream(program) << "#!/bin/sh\n'" << Students("right") << "'\n"
                         << "i=1; while [ $i -le 20 ]; do echo \"err $i\" >&2; i=$((i+1)); done\n"
                         << "exec sleep 100\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const SessionResult run =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sandbox=none", "--sessions", "1", "--timeout", "1", "--report",
                  (folder.path / "r").string(), program.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string report =
      ReadFile(folder.path / "r" / (Replace(program.string(), "/", "_").substr(1) + ".txt"));
  EXPECT_NE(report.find("输出到此都与程序的相同, 但程序没有正常结束"), std::string::npos) << report;
  EXPECT_EQ(report.find("第一处不同"), std::string::npos) << report;
  // Its first line is the right program's complaint about "cls", then "err 1" to "err 20".
  EXPECT_NE(report.find("  标准错误: "), std::string::npos) << report;
  EXPECT_NE(report.find(" err 11\n"), std::string::npos) << report;
  EXPECT_EQ(report.find(" err 12\n"), std::string::npos) << report;
  EXPECT_NE(report.find("(标准错误还有9行未显示"), std::string::npos) << report;
}

// A program that does not exist, is not executable or is a folder is graded not-runnable, with
// its reason, beside the others; only a usage error stops before anything runs.
TEST(GradeClass, AProgramThatCannotRunIsGradedAndOnlyAUsageErrorStops) {
  Folder folder;
  std::ofstream(folder.path / "not-executable") << "#!/bin/sh\n";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--grade"},
           {"--grade", "--accept", "different", Students("right")},
           {"--grade", "--jobs", "0", Students("right")},
           {"--grade", "--timeout", "soon", Students("right")},
           {"--grade", "--sandbox=maybe", Students("right")}}) {
    const SessionResult run = RunProgram("", {"LC_ALL=C.UTF-8"}, args);
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  const SessionResult graded =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sessions", "9", "--sandbox=none", Students("right"),
                  (folder.path / "missing").string(), (folder.path / "not-executable").string(),
                  folder.path.string()});
  EXPECT_EQ(graded.status, 1) << graded.err;
  EXPECT_NE(graded.out.find(testing_support::AsWritten(
                FileName(Students("right")) + "  得分 9/9  exact 9", true)),
            std::string::npos)
      << graded.out;
  for (const std::string_view reason :
       {"missing  得分 0/9  not-runnable 9\n  无法运行: No such file or directory",
        "not-executable  得分 0/9  not-runnable 9\n  无法运行: not executable",
        "  得分 0/9  not-runnable 9\n  无法运行: not a regular file"}) {
    EXPECT_NE(graded.out.find(testing_support::AsWritten(reason, true)), std::string::npos)
        << reason << "\n"
        << graded.out;
  }
  const SessionResult run =
      RunProgram("", {}, {"--grade", "--sessions-out", (folder.path / "s").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(folder.path / "s" / "course-4-vertices.in"), kExample);
  EXPECT_EQ(ReadFile(folder.path / "s" / "course-4-vertices.expected"),
            grader::ExpectedOutput(kExample));
}

// The teacher's own sessions: graded where the course defines all they hold, open where they
// hold a repeated arc or end without key 0; a file this program cannot take is refused by name.
TEST(GradeClass, TheTeachersOwnSessions) {
  Folder folder;
  std::filesystem::create_directory(folder.path / "mine");
  std::ofstream(folder.path / "mine" / "a-example.in") << kExample;
  std::ofstream(folder.path / "mine" / "b-repeated.in") << "2\n3 3\n1 2\n1 2\n2 3\n0\n";
  std::ofstream(folder.path / "mine" / "c-no-end.in") << "2\n3 1\n1 2\n";
  std::ofstream(folder.path / "mine" / "notes.txt") << "not a session";
  const std::string json = (folder.path / "j.json").string();
  const SessionResult run =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sandbox=none", "--sessions-in", (folder.path / "mine").string(),
                  "--json", json, Students("right")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(testing_support::AsWritten("得分 1/1  exact 3", true)), std::string::npos)
      << run.out;
  const std::string written = ReadFile(json);
  for (const std::string_view session :
       {R"({"name": "a-example", "kind": "graded")", R"({"name": "b-repeated", "kind": "open")",
        R"({"name": "c-no-end", "kind": "open")"}) {
    EXPECT_NE(written.find(session), std::string::npos) << session;
  }
  EXPECT_NE(written.find(R"("sessions": 3, "source": ")" + (folder.path / "mine").string()),
            std::string::npos);
  std::ofstream(folder.path / "mine" / "d-too-many.in") << "2\n25 0\n0\n";
  const SessionResult refused =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sessions-in", (folder.path / "mine").string(), Students("right")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_NE(refused.err.find("d-too-many.in"), std::string::npos) << refused.err;
}

// --seed draws the sessions after the course's cases: each seed its own, as the sessions' maker
// draws them for it.
TEST(GradeClass, TheSeedChoosesTheSessionsWritten) {
  Folder folder;
  for (const std::uint32_t seed : {5U, 6U}) {
    const std::filesystem::path out = folder.path / std::to_string(seed);
    const SessionResult run = RunProgram(
        "", {}, {"--grade", "--seed", std::to_string(seed), "--sessions-out", out.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& session : grader::MakeGradingSessions(seed, grader::kDefaultSessionCount)) {
      EXPECT_EQ(ReadFile(out / (session.name + ".in")), session.input) << seed << session.name;
    }
  }
}

// --- What a run may start, and what it leaves ---------------------------------------------

// Each session's standard error in the JSON file, in order.
std::vector<std::string> StandardErrors(const std::string& json) {
  std::vector<std::string> errors;
  const std::regex stderrField(R"re("stderr": "([^"]*)")re");
  for (auto match = std::sregex_iterator(json.begin(), json.end(), stderrField);
       match != std::sregex_iterator(); ++match) {
    errors.push_back((*match)[1].str());
  }
  return errors;
}

// A program that leaves a child running in its process group when it ends, and first says how
// many processes of the runs before it are still running: those whose working folder lies beside
// its own (each run has its own in the grader's TMPDIR). One the grader has already stopped may
// still wait to take its SIGKILL (bit 9 of its pending signals); it is not counted.
constexpr std::string_view kLeaver =
    "#!/bin/sh\n"
    "runs=$(dirname \"$PWD\")\n"
    "left=0\n"
    "for cwd in $(find /proc/[0-9]*/cwd -maxdepth 0 -lname \"$runs/*\" ! -lname \"$PWD\" "
    "2>/dev/null); do\n"
    "  pending=$(sed -n 's/^SigPnd:[[:space:]]*//p' \"$(dirname \"$cwd\")/status\" 2>/dev/null)\n"
    "  [ -n \"$pending\" ] && [ $((0x$pending & 0x100)) -eq 0 ] && left=$((left + 1))\n"
    "done\n"
    "echo \"left=$left\" >&2\n"
    "sleep 600 </dev/null >/dev/null 2>&1 &\n"
    "cat >/dev/null\n";

// One session after another: nothing a session's program started is still running when the next
// one begins (not only at the end of the grading).
TEST(GradeRuns, NothingOfASessionStillRunsWhenTheNextBegins) {
  Folder folder;
  const std::filesystem::path leaver = folder.path / "leaver.sh";
  std::ofstream(leaver) << kLeaver;
  std::filesystem::permissions(leaver, std::filesystem::perms::owner_all);
  std::filesystem::create_directory(folder.path / "runs");
  const SessionResult run =
      RunProgram("", {"LC_ALL=C.UTF-8", "TMPDIR=" + (folder.path / "runs").string()},
                 {"--grade", "--sandbox=none", "--sessions", "1", "--jobs", "1", "--json",
                  (folder.path / "j.json").string(), leaver.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> errors = StandardErrors(ReadFile(folder.path / "j.json"));
  EXPECT_EQ(errors.size(), grader::MakeGradingSessions(grader::kDefaultGradingSeed, 1).size());
  EXPECT_EQ(errors, std::vector<std::string>(errors.size(), "left=0\\n"));
}

// A user id no account has and no process runs as, for a grading that must run as a user of its
// own (root's processes are not held to a process limit).
uid_t UnusedUserId() {
  for (auto uid = static_cast<uid_t>(200'000 + getpid() % 100'000);; ++uid) {
    bool running = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      struct stat status {};
      running = running || (stat(entry.path().c_str(), &status) == 0 && status.st_uid == uid);
    }
    if (getpwuid(uid) == nullptr && !running) {
      return uid;
    }
  }
}

// A program that forks children that wait (reading a pipe no one writes) until it is refused,
// or up to 300 of them, telling the count after each on standard error; in the first two runs
// only (each run adds a line to a tally beside the runs' folders), to keep the test short.
constexpr std::string_view kForker =
    "#!/bin/sh\n"
    "echo >>../tally\n"
    "[ \"$(wc -l <../tally)\" -le 2 ] || exit 0\n"
    "mkfifo never\n"
    "i=0\n"
    "while [ $i -lt 300 ]; do\n"
    "  read x <never &\n"
    "  i=$((i + 1))\n"
    "  echo $i >&2\n"
    "done\n";

// The last count a forker told (its standard error as the JSON file holds it).
int ChildrenTold(const std::string& error) {
  int children = 0;
  std::istringstream lines(Replace(error, "\\n", "\n"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
      children = std::stoi(line);
    }
  }
  return children;
}

// Programs that fork, graded as a user who runs nothing else: one that runs the right program in
// a pipeline of three children gets every session right; a forker is refused at its user's
// process limit, which leaves a run room for 64 processes, and what it left in one run does not
// take that room from the next.
TEST(GradeRuns, ForkingProgramsAreHeldToTheUsersProcessLimit) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "runs only as root, which can grade as a user id of its own (setpriv)";
  }
  namespace fs = std::filesystem;
  constexpr fs::perms kOthersRead = fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec;
  Folder folder;
  fs::permissions(folder.path, kOthersRead);
  for (const char* open : {"out", "runs"}) {
    fs::create_directory(folder.path / open);
    fs::permissions(folder.path / open, fs::perms::all);
  }
  fs::copy_file(GRAPH_DEMO_PROGRAM, folder.path / "graph-demo");
  fs::copy_file(Students("right"), folder.path / "right");
  std::ofstream(folder.path / "pipeline.sh")
      << "#!/bin/sh\ncat | \"$(dirname \"$0\")/right\" | cat\n";
  std::ofstream(folder.path / "forker.sh") << kForker;
  for (const char* program : {"graph-demo", "right", "pipeline.sh", "forker.sh"}) {
    fs::permissions(folder.path / program, kOthersRead);
  }
  const std::string user = std::to_string(UnusedUserId());
  const fs::path json = folder.path / "out" / "j.json";
  const std::string command =
      "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups -- env -i LC_ALL=C.UTF-8 " +
      "PATH=/usr/bin:/bin TMPDIR=" + (folder.path / "runs").string() + " " +
      (folder.path / "graph-demo").string() +
      " --grade --sandbox=none --sessions 1 --jobs 1 --timeout 20 --json " + json.string() + " " +
      (folder.path / "pipeline.sh").string() + " " + (folder.path / "forker.sh").string() + " >" +
      (folder.path / "out" / "said").string() + " 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
      << status << ReadFile(folder.path / "out" / "said");
  const std::string graded = ReadFile(json);
  const auto programs = ReadJson(graded);
  ASSERT_EQ(programs.count("pipeline.sh"), 1U) << graded;
  EXPECT_EQ(programs.at("pipeline.sh").score, programs.at("pipeline.sh").graded);
  const std::vector<std::string> errors = StandardErrors(
      graded.substr(graded.find("{\"program\": \"" + (folder.path / "forker.sh").string())));
  ASSERT_GE(errors.size(), 2U);
  for (const std::string& error : {errors[0], errors[1]}) {
    EXPECT_GE(ChildrenTold(error), 64) << error;
    EXPECT_LT(ChildrenTold(error), 300) << error;
  }
}

// --- The sandbox (bwrap) ----------------------------------------------------------------

// What a program sees, told on one line of standard error: the network devices, whether the
// system can be written, whether /tmp holds a file but the program (1 or 0), what lies beside it,
// whether the home folders hold anything (1 or 0), and its working folder: how many files, and
// whether it can write there. Each search stops at the first file it finds: outside the sandbox
// a walk through all of this machine's /tmp and homes would take longer than the time limit.
constexpr std::string_view kProbe =
    "#!/bin/sh\n"
    "net=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | tr '\\n' ' ')\n"
    "if [ -w /usr ] || [ -w /etc ]; then system=writable; else system=read-only; fi\n"
    "tmp=$(find /tmp -type f ! -name probe.sh -print -quit | wc -l)\n"
    "beside=$(ls -A \"$(dirname \"$0\")\" | tr '\\n' ' ')\n"
    "homes=$(find /root /home -mindepth 1 -print -quit 2>/dev/null | wc -l)\n"
    "here=$(ls -A | wc -l)\n"
    "touch mine && writable=yes || writable=no\n"
    "echo \"net=$net system=$system tmp=$tmp beside=$beside homes=$homes here=$here "
    "writable=$writable\" >&2\n";

// The first session's standard error in the JSON file.
std::string ProbeLine(const std::string& json) {
  std::smatch match;
  const std::regex stderrField(R"re("stderr": "(net=[^"]*)\\n")re");
  return std::regex_search(json, match, stderrField) ? match[1].str() : json;
}

TEST(GradeSandbox, HidesNetworkSystemTmpAndHome) {
  if (std::system("bwrap --unshare-all --die-with-parent --ro-bind / / -- /bin/true "
                  ">/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "bwrap is not installed, or cannot make its namespaces here";
  }
  Folder folder;
  const std::filesystem::path probe = folder.path / "probe.sh";
  std::ofstream(probe) << kProbe;
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
  std::ofstream(folder.path / "secret") << "the teacher's\n";
  const auto grade = [&](const char* sandbox) {
    const SessionResult run =
        RunProgram("", {"PATH=/usr/bin:/bin"},
                   {"--grade", "--sessions", "9", "--jobs", "1", sandbox, "--json",
                    (folder.path / "j.json").string(), probe.string()});
    EXPECT_EQ(run.status, 1) << run.err;  // it writes nothing the session expects
    // At most the line saying what cannot be held here.
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    return ProbeLine(ReadFile(folder.path / "j.json"));
  };
  // Only loopback; in /tmp no file but the program (the folder it lies in shows nothing else);
  // no home; a working folder empty and writable.
  EXPECT_EQ(grade("--sandbox=require"),
            "net=lo  system=read-only tmp=0 beside=probe.sh  homes=0 here=0 writable=yes");
  // Without it the program sees what lies beside it, but where the grader is root: its run's
  // user runs a copy of its own.
  EXPECT_NE(grade("--sandbox=none").find(getuid() == 0 ? " beside=probe.sh " : " secret "),
            std::string::npos);
}

// Without bwrap, or with one that cannot make its namespaces (as in many containers, played here
// by a bwrap that fails as that one does): --sandbox=require refuses with one line before
// anything runs, and so does the default (auto) for a grader that is not root, its line saying
// how to get a sandbox; grading without one is chosen (--sandbox=none), or done as root, whose
// runs have users of their own, with a line where bwrap was refused. What cannot be held is said
// in one line.
TEST(GradeSandbox, WithoutAWorkingBwrapOnlyRootOrAChoiceGrades) {
  Folder folder;
  std::filesystem::create_directory(folder.path / "none");
  std::filesystem::create_directory(folder.path / "refusing");
  std::ofstream(folder.path / "refusing" / "bwrap")
      << "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n";
  std::filesystem::permissions(folder.path, std::filesystem::perms::all);
  std::filesystem::permissions(folder.path / "refusing" / "bwrap", std::filesystem::perms::all);
  constexpr uid_t kTeacher = 61234;
  const bool root = getuid() == 0;
  struct Row {
    const char* bin;
    const char* sandbox;
    bool asRoot;
    int status;
    const char* said;  // on the line that refuses, or the first line
  };
  const Row rows[] = {
      {"none", "--sandbox=require", false, 2, "--sandbox=require"},
      {"refusing", "--sandbox=require", true, 2, "--sandbox=require"},
      {"none", "--sandbox=auto", false, 2, "apt install bubblewrap"},
      {"refusing", "--sandbox=auto", false, 2, "No permissions to create new namespace"},
      {"none", "--sandbox=none", false, 0, "这里做不到"},
      {"none", "--sandbox=auto", true, 0, "这里做不到"},
      {"refusing", "--sandbox=auto", true, 0, "bwrap 已安装"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.bin) + " " + row.sandbox + (row.asRoot ? " as root" : ""));
    if (row.asRoot && !root) {
      std::cout << "[sandbox] " << row.bin << " " << row.sandbox
                << " as root: not shown, the test is not run as root\n";
      continue;
    }
    const std::string path = "PATH=" + (folder.path / row.bin).string();
    const SessionResult run =
        RunGraderAs(row.asRoot ? 0 : kTeacher, {path, "LC_ALL=C.UTF-8"},
                    {"--grade", "--sessions", "1", row.sandbox, Students("right")});
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    if (row.status == 2) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      EXPECT_NE(run.out.find("隔离: 没有沙箱"), std::string::npos) << run.out;
    }
  }
  // Only the sessions to hand out: nothing runs, nothing is refused.
  const SessionResult sessions =
      RunGraderAs(kTeacher, {"PATH=" + (folder.path / "none").string()},
                  {"--grade", "--sessions-out", (folder.path / "s").string()});
  EXPECT_EQ(sessions.status, 0) << sessions.err;
  EXPECT_EQ(sessions.err, "");
}

// The page's self-check: one session's input and a pasted output, compared as text.
TEST(GradeClass, CheckComparesOnePastedOutput) {
  Folder folder;
  const std::string utf8 = grader::ExpectedOutput(kExample, console::Encoding::kUtf8);
  std::ofstream(folder.path / "in") << kExample;
  // Both walks by ascending value, the lists printed as the program's: lists kept in typed order
  // would give these orders too, but would have been printed in that order.
  std::ofstream(folder.path / "out")
      << Replace(Replace(utf8, "1\t3\t4\t2\t", "1\t2\t4\t3\t"), "1\t3\t2\t4\t", "1\t2\t3\t4\t");
  std::ofstream(folder.path / "right") << utf8;
  std::ofstream(folder.path / "short") << utf8.substr(0, utf8.find("\t\n") + 2);
  std::ofstream(folder.path / "spaced") << Replace(utf8, "\t", "    ");
  const auto check = [&](const char* output, std::vector<std::string> accept = {}) {
    std::vector<std::string> args = {"--grade", "--check", (folder.path / "in").string(),
                                     (folder.path / output).string()};
    args.insert(args.end(), accept.begin(), accept.end());
    return RunProgram("", {}, args);
  };
  const SessionResult wrong = check("out");
  EXPECT_EQ(wrong.status, 1) << wrong.err;
  EXPECT_NE(wrong.out.find(R"("verdict": "different", "diagnosis": ["ascending"], )"
                           R"("first_difference": {"line": )"),
            std::string::npos)
      << wrong.out;
  // In words, from the program's own texts, for the page.
  EXPECT_NE(wrong.out.find(R"("part": "depth-first"}, "identity": {"class": "Tolvane", )"),
            std::string::npos)
      << wrong.out;
  EXPECT_NE(wrong.out.find(R"("passed": false, "words": {"verdict": "未通过: 输出与程序的不同。")"),
            std::string::npos)
      << wrong.out;
  EXPECT_NE(wrong.out.find(R"(行(深度优先遍历序列)是第一处不同:", "legend": "^I 为制表符", )"
                           R"("results": ["第1个操作: 深度优先遍历序列与程序的不同", )"),
            std::string::npos)
      << wrong.out;
  // Where the lines part, as the page puts its caret: tabs are shown as \t, two characters.
  EXPECT_NE(wrong.out.find(R"(", "column": 3, "actual_ended": false, "part": "depth-first"})"),
            std::string::npos)
      << wrong.out;
  EXPECT_NE(check("short").out.find(
                R"(", "actual": "", "column": 0, "actual_ended": true, "part": "menu"})"),
            std::string::npos)
      << check("short").out;
  EXPECT_TRUE(check("right").out.starts_with(
      R"({"verdict": "exact", "diagnosis": [], "first_difference": null, "identity": )"))
      << check("right").out;
  // The status answers too: 0 for a verdict that passes under --accept, 1 for one that does not.
  for (const auto& [output, accept, status] :
       {std::tuple{"right", "encoding", 0}, std::tuple{"spaced", "encoding", 1},
        std::tuple{"spaced", "spacing", 0}, std::tuple{"out", "orders", 1}}) {
    EXPECT_EQ(check(output, {"--accept", accept}).status, status) << output << " " << accept;
  }
  EXPECT_EQ(check("missing").status, 2);
}

}  // namespace
