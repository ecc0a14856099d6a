// A class graded in parts: shards of the program list that any machine computes alike, results
// appended a program at a time, a stopped run resumed, and parts merged into what one run writes.
#include "grader/class_parts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// Without what the clock says of a run (JSON's times, the CSV's seconds before the version), which
// differs between any two runs.
std::string WithoutTimes(const std::string& text) {
  const std::string json = std::regex_replace(
      text, std::regex(R"re("([a-z_]*(time|_ms)[a-z_]*|seconds)": [0-9.]+)re"), "");
  return std::regex_replace(json, std::regex(",[0-9.]+,(" GRAPH_DEMO_VERSION ",)"), ",$1");
}

TEST(GradeShards, PartsAreTheSortedListCutAlikeEverywhere) {
  // Sorted bytewise (uppercase before lowercase, UTF-8 after ASCII), whatever the locale; each
  // part in the order given.
  const std::vector<std::string> given = {"b", "B", "a", "\xc3\xa9", "Z"};
  struct Row {
    int part;
    int parts;
    std::vector<std::string> programs;
  };
  for (const Row& row : std::vector<Row>{{1, 2, {"B", "Z"}},
                                         {2, 2, {"b", "a", "\xc3\xa9"}},
                                         {1, 1, given},
                                         {3, 5, {"a"}},
                                         {7, 7, {"\xc3\xa9"}},
                                         {1, 7, {}}}) {
    EXPECT_EQ(grader::ShardPrograms(given, row.part, row.parts), row.programs)
        << row.part << "/" << row.parts;
  }
}

// A class of five: students' programs in folders of their own, one writing GBK and escapes to
// standard error (its report shows them).
struct Class {
  Folder folder;
  std::vector<std::string> programs;
  Class() {
    for (const char* name : {"right", "ascending", "crash-on-zero", "crlf"}) {
      fs::create_directory(folder.path / name);
      fs::copy_file(std::string(GRADE_STUDENTS_DIR "/") + name, folder.path / name / "a.out");
      programs.push_back((folder.path / name / "a.out").string());
    }
    const fs::path noisy = folder.path / "noisy.sh";
    std::ofstream(noisy) << "#!/bin/sh\nprintf '\\304\\343\\033[2J\\n' >&2\n";
    fs::permissions(noisy, fs::perms::owner_all);
    programs.push_back(noisy.string());
  }
  // --grade on the class with `extra` options before the programs.
  SessionResult Grade(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--grade", "--sessions", "12", "--jobs", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), programs.begin(), programs.end());
    return RunProgram("", {"LC_ALL=C.UTF-8"}, args);
  }
  fs::path operator/(std::string_view name) const { return folder.path / name; }
};

// Every output one run writes, for comparing two runs.
std::vector<std::string> Outputs(const Class& c, std::string_view tag) {
  const auto path = [&](std::string_view what) {
    return (c / (std::string(tag) + "." + std::string(what))).string();
  };
  return {path("json"), path("csv"), path("xml"), path("reports")};
}
std::vector<std::string> OutputOptions(const Class& c, std::string_view tag) {
  const auto files = Outputs(c, tag);
  return {"--json", files[0], "--csv", files[1], "--junit", files[2], "--report", files[3]};
}
void ExpectSameOutputs(const Class& c, std::string_view one, std::string_view other) {
  const auto a = Outputs(c, one);
  const auto b = Outputs(c, other);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(WithoutTimes(ReadWhole(a[k])), WithoutTimes(ReadWhole(b[k]))) << a[k];
  }
  std::size_t reports = 0;
  for (const auto& entry : fs::directory_iterator(a[3])) {
    ++reports;
    EXPECT_EQ(ReadWhole(entry.path()), ReadWhole(fs::path(b[3]) / entry.path().filename()))
        << entry.path();
  }
  EXPECT_EQ(reports, 5U);
}

TEST(GradeShards, PartsMergedAreOneRunAndPartsOfOtherGradingsRefused) {
  Class c;
  const SessionResult one = c.Grade(OutputOptions(c, "one"));
  EXPECT_EQ(one.status, 1) << one.err;
  std::vector<std::string> merge = {"--merge"};
  for (const char* part : {"1/3", "2/3", "3/3"}) {
    const std::string file = (c / ("part-" + std::string(1, part[0]) + ".jsonl")).string();
    const SessionResult ran = c.Grade({"--shard", part, "--results-jsonl", file});
    EXPECT_EQ(ran.status, 1) << ran.err;
    merge.push_back(file);
  }
  std::vector<std::string> outputs = OutputOptions(c, "merged");
  merge.insert(merge.end(), outputs.begin(), outputs.end());
  const SessionResult merged = RunProgram("", {"LC_ALL=C.UTF-8"}, merge);
  EXPECT_EQ(merged.status, 1) << merged.err;
  EXPECT_EQ(merged.out, one.out);
  ExpectSameOutputs(c, "one", "merged");

  // Parts graded under other conditions (their runs shut in or bounded otherwise too), or a class
  // with a program missing: refused, one line.
  const std::string first = c.folder.path / "part-1.jsonl";
  const auto edited = [&](std::string_view name, std::string from, std::string to) {
    std::string text = ReadWhole(c / "part-2.jsonl");
    text.replace(text.find(from), from.size(), to);
    std::ofstream(c / name) << text;
    return (c / name).string();
  };
  for (const auto& [part, why] :
       {std::pair{
            edited("version.jsonl", "\"graph_demo_results\": \"", "\"graph_demo_results\": \"0."),
            "(version)"},
        std::pair{edited("seed.jsonl", "\"seed\": 2024", "\"seed\": 2025"), "(seed)"},
        std::pair{edited("accept.jsonl", "\"accept\": \"encoding\"", "\"accept\": \"spacing\""),
                  "(accept)"},
        std::pair{edited("timeout.jsonl", "\"timeout_ms\": 2000", "\"timeout_ms\": 3000"),
                  "(timeout)"},
        std::pair{edited("sessions.jsonl", "\"name\": \"course-3-cycle\"",
                         "\"name\": \"course-3-cycle-2\""),
                  "(sessions)"},
        std::pair{
            edited("limits.jsonl", "\"memory_bytes\": 1073741824", "\"memory_bytes\": 536870912"),
            "(containment)"},
        std::pair{(c / "part-2.jsonl").string(), "缺少"}}) {  // part 3 missing
    const SessionResult refused = RunProgram("", {"LC_ALL=C.UTF-8"}, {"--merge", first, part});
    EXPECT_EQ(refused.status, 2) << part;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find(why), std::string::npos) << refused.err;
  }
}

TEST(GradeShards, AStoppedRunResumedGivesTheSameResults) {
  Class c;
  const SessionResult one = c.Grade(OutputOptions(c, "one"));
  const fs::path file = c / "class.jsonl";
  const SessionResult whole = c.Grade({"--results-jsonl", file.string()});
  EXPECT_EQ(whole.status, 1) << whole.err;
  // A file already holding results is not appended to but through --resume.
  EXPECT_EQ(c.Grade({"--results-jsonl", file.string()}).status, 2);
  // Stopped after two programs, the third's line half-written.
  const std::string text = ReadWhole(file);
  std::size_t cut = 0;
  for (int line = 0; line < 3; ++line) {
    cut = text.find('\n', cut) + 1;
  }
  std::ofstream(file, std::ios::trunc) << text.substr(0, cut + 40);
  std::vector<std::string> resume = OutputOptions(c, "resumed");
  resume.insert(resume.begin(), {"--resume", file.string()});
  const SessionResult resumed = c.Grade(resume);
  EXPECT_EQ(resumed.status, 1) << resumed.err;
  EXPECT_EQ(resumed.out, one.out);
  ExpectSameOutputs(c, "one", "resumed");
  // The file holds every program once, each line whole: merged alone, it is the one run.
  const std::string after = ReadWhole(file);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 6) << after;
  std::vector<std::string> merge = OutputOptions(c, "merged");
  merge.insert(merge.begin(), {"--merge", file.string()});
  const SessionResult merged = RunProgram("", {"LC_ALL=C.UTF-8"}, merge);
  EXPECT_EQ(merged.status, 1) << merged.err;
  ExpectSameOutputs(c, "one", "merged");
  // A run under other conditions is not resumed from it.
  EXPECT_EQ(c.Grade({"--seed", "9", "--resume", file.string()}).status, 2);
}

}  // namespace
