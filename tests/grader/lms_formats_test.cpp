// Results for learning platforms and CI, read back by real readers: the JUnit file by Python's
// junitparser (what GitLab, Jenkins and GitHub's reporters parse alike), its counts equal to the
// JSON's; Gradescope's results.json by Python's json, checked field by field against what
// Gradescope reads (score, tests[] of name, score, max_score, status, output, visibility).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;

using Folder = testing_support::TempFolder;
using testing_support::ReadWhole;
using testing_support::RunProgram;
using testing_support::SessionResult;

// Runs Python's /usr/bin/python3 on `script` with `args`; its standard output.
std::string Python(const Folder& folder, std::string_view script,
                   const std::vector<std::string>& args) {
  const fs::path file = folder.path / "read.py";
  std::ofstream(file) << script;
  // In the folder: what the script writes stays there.
  std::string command =
      "cd '" + folder.path.string() + "' && /usr/bin/python3 '" + file.string() + "'";
  for (const std::string& arg : args) {
    command += " '" + arg + "'";
  }
  command += " > '" + (folder.path / "read.out").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadWhole(folder.path / "read.out");
  return ReadWhole(folder.path / "read.out");
}

std::string Student(std::string_view name) {
  return std::string(GRADE_STUDENTS_DIR "/").append(name);
}

// Each program's score and graded count in the JSON, by its path's last part.
std::map<std::string, std::pair<int, int>> JsonScores(const std::string& json) {
  std::map<std::string, std::pair<int, int>> scores;
  const std::regex program(R"re(\{"program": "([^"]*)", "score": (\d+), "graded": (\d+))re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), program);
       it != std::sregex_iterator(); ++it) {
    scores[fs::path((*it)[1].str()).filename().string()] = {std::stoi((*it)[2]),
                                                            std::stoi((*it)[3])};
  }
  return scores;
}

// The sessions `--sessions 19` grades: those 19 and the two whose input ends without key 0.
constexpr int kSessions = 21;

TEST(GradeJunit, ReadBackByAJunitParserWithTheJsonsCounts) {
  Folder folder;
  // A student's folder named with an escape and a newline: XML cannot hold them at all.
  const fs::path odd = folder.path / "a\x1b[2J\nb";
  fs::create_directory(odd);
  fs::copy_file(Student("pop-marking"), odd / "prog");
  // One that writes controls to standard error, which the failure's text shows.
  const fs::path noisy = folder.path / "noisy.sh";
  std::ofstream(noisy) << "#!/bin/sh\nprintf 'boom\\033[2J\\001\\n' >&2\n";
  fs::permissions(noisy, fs::perms::owner_all);
  const SessionResult run =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sessions", "19", "--junit", (folder.path / "class.xml").string(),
                  "--json", (folder.path / "class.json").string(), Student("right"),
                  Student("crash-on-zero"), (odd / "prog").string(), noisy.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string read =
      Python(folder,
             "import sys\n"
             "from junitparser import JUnitXml, Failure, Skipped\n"
             "xml = JUnitXml.fromfile(sys.argv[1])\n"
             "for suite in xml:\n"
             "    print('suite', suite.name, suite.tests,"
             " suite.failures, suite.skipped, suite.errors)\n"
             "    for case in suite:\n"
             "        for r in case.result:\n"
             "            kind = 'failure' if isinstance(r, Failure) else"
             " 'skipped' if isinstance(r, Skipped) else 'other'\n"
             "            print(' ', case.name, kind, r.type, r.message)\n"
             "            if 'boom' in (r.text or ''):\n"
             "                print('   ', r.text[r.text.index('boom'):].split('\\n')[0])\n",
             {(folder.path / "class.xml").string()});
  const auto scores = JsonScores(ReadWhole(folder.path / "class.json"));
  ASSERT_EQ(scores.size(), 4U) << read;
  // Each testsuite's counts are the JSON's: failures the graded sessions not passed, skipped
  // the sessions not counted.
  std::istringstream lines(read);
  int suites = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, std::regex(R"(suite (.*) (\d+) (\d+) (\d+) (\d+))"))) {
      ++suites;
      const std::string name = fs::path(match[1].str()).filename().string();
      ASSERT_EQ(scores.count(name), 1U) << name << "\n" << read;
      const auto [score, graded] = scores.at(name);
      EXPECT_EQ(std::stoi(match[2]), kSessions) << name;
      EXPECT_EQ(std::stoi(match[3]), graded - score) << name;
      EXPECT_EQ(std::stoi(match[4]), kSessions - graded) << name;
      EXPECT_EQ(std::stoi(match[5]), 0) << name;
    }
  }
  EXPECT_EQ(suites, 4) << read;
  // A failure says its verdict, where and why; an open session is skipped as such.
  EXPECT_NE(read.find("  course-0-vertices failure crash 未通过: crash (崩溃)"), std::string::npos)
      << read;
  EXPECT_NE(read.find("  course-4-vertices failure different 未通过: different (输出与程序的不同); "
                      "第33行, 深度优先遍历序列; 诊断: pop-marking"),
            std::string::npos)
      << read;
  EXPECT_NE(read.find("  open-repeated-arc-01 skipped None 通过: 开放会话"), std::string::npos)
      << read;
  EXPECT_NE(read.find("a^[[2J^Jb/prog " + std::to_string(kSessions) + " "), std::string::npos)
      << read;
  EXPECT_NE(read.find("    boom^[[2J^A\n"), std::string::npos) << read;
}

TEST(GradeGradescope, OneProgramsResultsWithGradescopesFields) {
  Folder folder;
  const fs::path results = folder.path / "results.json";
  const SessionResult run =
      RunProgram("", {"LC_ALL=C.UTF-8"},
                 {"--grade", "--sessions", "19", "--gradescope", results.string(), "--json",
                  (folder.path / "class.json").string(), Student("typed-order")});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string read = Python(
      folder,
      "import json, sys\n"
      "r = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "assert isinstance(r['score'], int) and isinstance(r['output'], str)\n"
      "for t in r['tests']:\n"
      "    assert set(t) == {'name', 'score', 'max_score', 'status', 'output', 'visibility'}, t\n"
      "    assert t['status'] in ('passed', 'failed') and t['visibility'] == 'visible', t\n"
      "    assert 0 <= t['score'] <= t['max_score'] <= 1, t\n"
      "print(r['score'], sum(t['score'] for t in r['tests']),"
      " sum(t['max_score'] for t in r['tests']), len(r['tests']),"
      " sum(t['status'] == 'failed' for t in r['tests']))\n"
      "print([t['output'] for t in r['tests'] if t['name'] == 'course-4-vertices (graded)'][0])\n",
      {results.string()});
  const auto [score, graded] = JsonScores(ReadWhole(folder.path / "class.json")).at("typed-order");
  std::ostringstream counts;
  counts << score << " " << score << " " << graded << " " << kSessions << " " << graded - score
         << "\n";
  EXPECT_TRUE(read.starts_with(counts.str())) << read;
  EXPECT_TRUE(std::regex_search(read, std::regex("\n未通过: different \\(输出与程序的不同\\); "
                                                 "第27行, 邻接表; 诊断: [a-z, -]*typed-order")))
      << read;
  // Gradescope grades one submission at a time.
  const SessionResult two = RunProgram(
      "", {"LC_ALL=C.UTF-8"},
      {"--grade", "--gradescope", results.string(), Student("right"), Student("typed-order")});
  EXPECT_EQ(two.status, 2);
}

// docs/lms: the recipes a teacher copies, run as their platform runs them.

// Gradescope runs run_autograder for each submission (in /autograder/submission; AUTOGRADER
// stands for /autograder here) and reads /autograder/results/results.json.
TEST(GradeRecipes, GradescopesRunAutograderGradesASubmission) {
  Folder folder;
  const fs::path root = folder.path / "autograder";
  fs::create_directories(root / "submission");
  fs::copy_file(GRADE_SCRIPTS_DIR "/student.cpp", root / "submission" / "main.cpp");
  const std::string command = "AUTOGRADER='" + root.string() + "' PATH='" +
                              fs::path(GRAPH_DEMO_PROGRAM).parent_path().string() +
                              ":/usr/bin:/bin' '" + DOCS_DIR "/lms/gradescope/run_autograder' >'" +
                              (folder.path / "log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadWhole(folder.path / "log");
  const std::string read = Python(folder,
                                  "import json, sys\n"
                                  "r = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                  "print(r['score'], sum(t['max_score'] for t in r['tests']),"
                                  " len(r['tests']))\n",
                                  {(root / "results" / "results.json").string()});
  EXPECT_EQ(read, "37 37 42\n") << ReadWhole(folder.path / "log");
  // A submission that does not compile: no score, the compiler's complaint as the feedback.
  std::ofstream(root / "submission" / "main.cpp") << "int main( {\n";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadWhole(folder.path / "log");
  const std::string failed = ReadWhole(root / "results" / "results.json");
  EXPECT_NE(failed.find("\"score\": 0"), std::string::npos) << failed;
  EXPECT_NE(failed.find("编译失败"), std::string::npos) << failed;
}

// CodeRunner fills the question's template (Twig: the answer escaped for a Python string, the
// tests as JSON) and runs it; its combinator template grader reads the JSON it prints.
TEST(GradeRecipes, CodeRunnersQuestionGradesEachTestWithCheck) {
  Folder folder;
  const std::string read = Python(
      folder,
      "import json, os, subprocess, sys\n"
      "import xml.etree.ElementTree as ET\n"
      "question = ET.parse(sys.argv[1]).find('question')\n"
      "template = question.find('template').text\n"
      "tests = [{'stdin': t.find('stdin/text').text, 'expected': '', 'extra': '',\n"
      "          'testcode': t.find('testcode/text').text}\n"
      "         for t in question.find('testcases').findall('testcase')]\n"
      "def py(text):\n"
      "    return (text.replace('\\\\', '\\\\\\\\').replace('\"', '\\\\\"')\n"
      "            .replace(\"'\", \"\\\\'\").replace('\\n', '\\\\n'))\n"
      "answer = '#define ASCENDING\\n' + open(sys.argv[2], encoding='utf-8').read()\n"
      "program = (template.replace(\"{{ STUDENT_ANSWER | e('py') }}\", py(answer))\n"
      "           .replace(\"{{ TESTCASES | json_encode | e('py') }}\", py(json.dumps(tests))))\n"
      "open('prog.py', 'w', encoding='utf-8').write(program)\n"
      "env = dict(os.environ, PATH=sys.argv[3] + ':/usr/bin:/bin')\n"
      "run = subprocess.run([sys.executable, 'prog.py'], capture_output=True, text=True, env=env)\n"
      "result = json.loads(run.stdout)\n"
      "print(result['fraction'])\n"
      "for row in result['testresults']:\n"
      "    print(row)\n",
      {DOCS_DIR "/lms/coderunner-question.xml", GRADE_SCRIPTS_DIR "/student.cpp",
       fs::path(GRAPH_DEMO_PROGRAM).parent_path().string()});
  // Neighbours in ascending order: the two digraphs whose lists hold more than one arc differ.
  EXPECT_TRUE(read.starts_with("0.5\n['iscorrect', ")) << read;
  EXPECT_NE(read.find("[False, 1, 'different', '第33行"), std::string::npos) << read;
  EXPECT_NE(read.find("诊断: ascending"), std::string::npos) << read;
  // The program writes GBK, the question's text is UTF-8: the encoding layer passes it.
  EXPECT_NE(read.find("[True, 4, 'encoding', '']"), std::string::npos) << read;
}

}  // namespace
