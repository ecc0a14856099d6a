// Exercises drawn from a level and a seed (--exercise LEVEL-SEED): what each level promises, over
// many seeds; the same text for the same LEVEL-SEED in every build; malformed ones refused.
#include "program/exercise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/texts.h"
#include "support/session.h"

namespace {

using program::Exercise;
using program::ExerciseArc;
using program::ExerciseId;
using testing_support::AsWritten;
using testing_support::RunInMemory;
using testing_support::RunProgram;
using testing_support::SessionResult;
using testing_support::WithTargetNewlines;

std::string Text(const Exercise& exercise) {
  std::string text;
  {
    console::Writer out(text, console::Encoding::kUtf8);
    program::PrintExercise(out, exercise);
  }
  return text;
}

// What an exercise's arcs make of its vertices: weakly connected components, repeats, loops.
struct Shape {
  std::vector<std::int32_t> componentSizes;
  bool repeatedArc = false;
  bool selfLoop = false;
  bool vertexWithoutArcsOut = false;
  bool allReachableFrom1 = false;
};

Shape ShapeOf(const Exercise& exercise) {
  const std::int32_t n = exercise.vertexCount;
  std::vector<std::vector<std::int32_t>> neighbours(n + 1);  // both ways
  std::vector<std::vector<std::int32_t>> out(n + 1);
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  Shape shape;
  for (const ExerciseArc& arc : exercise.arcs) {
    shape.repeatedArc = shape.repeatedArc || !seen.insert({arc.tail, arc.head}).second;
    shape.selfLoop = shape.selfLoop || arc.tail == arc.head;
    neighbours[arc.tail].push_back(arc.head);
    neighbours[arc.head].push_back(arc.tail);
    out[arc.tail].push_back(arc.head);
  }
  // Everything found from `start` along `links`, marking it in `component`.
  const auto reach = [&](std::int32_t start, const std::vector<std::vector<std::int32_t>>& links,
                         std::vector<std::int32_t>& component, std::int32_t mark) {
    std::int32_t size = 0;
    std::vector<std::int32_t> pending{start};
    component[start] = mark;
    while (!pending.empty()) {
      const std::int32_t v = pending.back();
      pending.pop_back();
      ++size;
      for (const std::int32_t w : links[v]) {
        if (component[w] == 0) {
          component[w] = mark;
          pending.push_back(w);
        }
      }
    }
    return size;
  };
  std::vector<std::int32_t> component(n + 1, 0);
  for (std::int32_t v = 1; v <= n; ++v) {
    shape.vertexWithoutArcsOut = shape.vertexWithoutArcsOut || out[v].empty();
    if (component[v] == 0) {
      shape.componentSizes.push_back(reach(
          v, neighbours, component, static_cast<std::int32_t>(shape.componentSizes.size()) + 1));
    }
  }
  std::vector<std::int32_t> reached(n + 1, 0);
  shape.allReachableFrom1 = n >= 1 && reach(1, out, reached, 1) == n;
  return shape;
}

TEST(Exercise, EachLevelKeepsItsPromiseForManySeeds) {
  constexpr std::uint32_t kSeeds = 3000;
  for (std::int32_t level = program::kEasiestLevel; level <= program::kHardestLevel; ++level) {
    std::set<std::string> distinct;
    std::set<std::int32_t> vertexCounts;
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
      // The seeds near 2^32 as well as the small ones.
      const std::uint32_t s = seed % 2 == 0 ? seed : 0U - seed;
      const Exercise exercise = program::MakeExercise({.level = level, .seed = s});
      const std::string name = std::to_string(level) + "-" + std::to_string(s);
      SCOPED_TRACE(name);
      const std::int32_t n = exercise.vertexCount;
      vertexCounts.insert(n);
      for (const ExerciseArc& arc : exercise.arcs) {
        ASSERT_TRUE(arc.tail >= 1 && arc.tail <= n && arc.head >= 1 && arc.head <= n);
      }
      const Shape shape = ShapeOf(exercise);
      if (level == 1) {
        ASSERT_TRUE(n >= 4 && n <= 6) << n;
        ASSERT_EQ(shape.componentSizes.size(), 1U);
        ASSERT_TRUE(shape.allReachableFrom1);
        ASSERT_FALSE(shape.repeatedArc || shape.selfLoop);
      } else if (level == 2) {
        ASSERT_TRUE(n >= 6 && n <= 9) << n;
        ASSERT_EQ(shape.componentSizes.size(), 1U);
        ASSERT_TRUE(shape.repeatedArc || shape.vertexWithoutArcsOut);
        ASSERT_FALSE(shape.selfLoop);
      } else {
        ASSERT_TRUE(n >= 9 && n <= 12) << n;
        ASSERT_GE(shape.componentSizes.size(), 2U);
        for (const std::int32_t size : shape.componentSizes) {
          ASSERT_GE(size, 2) << "no lone vertex as a component";
        }
        ASSERT_TRUE(shape.repeatedArc);
        ASSERT_TRUE(shape.selfLoop);
      }
      distinct.insert(Text(exercise));
    }
    // Every size of the level turns up, and the seed, not chance, makes the exercise.
    EXPECT_EQ(vertexCounts.size(), level == 1 ? 3U : 4U) << "level " << level;
    EXPECT_GT(distinct.size(), kSeeds * 9 / 10) << "level " << level;
  }
}

TEST(Exercise, LevelsWithTwoKindsShowEachKind) {
  // Level 2 promises a repeated arc or a vertex without arcs out: each alone, and both, occur.
  std::set<std::pair<bool, bool>> kinds;
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    const Shape shape = ShapeOf(program::MakeExercise({.level = 2, .seed = seed}));
    kinds.insert({shape.repeatedArc, shape.vertexWithoutArcsOut});
  }
  EXPECT_TRUE(kinds.contains({true, false}));
  EXPECT_TRUE(kinds.contains({false, true}));
  EXPECT_TRUE(kinds.contains({true, true}));
}

TEST(Exercise, ItsTextTypedAfterKey2IsReadWithoutAComplaint) {
  for (std::int32_t level = program::kEasiestLevel; level <= program::kHardestLevel; ++level) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
      const Exercise exercise = program::MakeExercise({.level = level, .seed = seed});
      const SessionResult result = RunInMemory("2\n" + Text(exercise) + "0\n");
      ASSERT_EQ(result.err, "") << level << "-" << seed;
      ASSERT_EQ(result.status, 0);
      const std::string counts = std::to_string(exercise.vertexCount) + "个顶点" +
                                 std::to_string(exercise.arcs.size()) + "条弧";
      ASSERT_NE(result.out.find(counts), std::string::npos) << level << "-" << seed;
    }
  }
}

// The text of a few exercises as this generator draws them. A change to the generator changes
// every exercise a teacher has handed out, and fails here.
struct GoldenCase {
  const char* id;
  const char* text;
};

const GoldenCase kGolden[] = {
    {"1-1", "6 6\n2 6\n1 2\n1 5\n2 4\n5 2\n1 3\n"},
    {"2-48213", "7 8\n3 4\n3 1\n5 3\n3 5\n3 6\n6 7\n7 2\n1 7\n"},
    {"3-4294967295", "9 9\n6 7\n8 1\n5 2\n8 8\n6 9\n8 5\n8 1\n7 3\n4 6\n"},
};

TEST(ExerciseCommand, PrintsTheSameTextForTheSameLevelAndSeed) {
  for (const GoldenCase& golden : kGolden) {
    SCOPED_TRACE(golden.id);
    const std::optional<ExerciseId> id = program::ParseExerciseId(golden.id);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(Text(program::MakeExercise(*id)), golden.text);
    for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
      // No banner, no screen, nothing on standard error; both spellings of the option.
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"--exercise", golden.id},
            std::vector<std::string>{std::string("--exercise=") + golden.id}}) {
        const SessionResult result = RunProgram("", {locale}, args);
        EXPECT_EQ(result.out, WithTargetNewlines(golden.text)) << locale;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
      }
    }
  }
}

// The table of LEVEL-SEED texts the page's tests read too (tests/exercise-ids.tsv): each text
// with the level and seed it names, or none.
struct IdCase {
  std::string text;
  std::optional<std::pair<std::int32_t, std::uint32_t>> id;
};

std::vector<IdCase> ExerciseIdTable() {
  std::ifstream file(std::string(EXAMPLES_DIR) + "/../tests/exercise-ids.tsv", std::ios::binary);
  std::vector<IdCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("#")) {
      continue;
    }
    const std::size_t tab = line.find('\t');
    IdCase row{.text = line.substr(0, tab), .id = std::nullopt};
    const std::string named = line.substr(tab + 1);
    if (named != "-") {
      const std::size_t space = named.find(' ');
      row.id = std::pair{std::stoi(named.substr(0, space)),
                         static_cast<std::uint32_t>(std::stoul(named.substr(space + 1)))};
    }
    cases.push_back(row);
  }
  return cases;
}

// Leading zeros are accepted, any number of them; the program says the same as its parser.
TEST(ExerciseIdParse, TakesALevelAndASeedBelow2To32AsThePageDoes) {
  const std::vector<IdCase> cases = ExerciseIdTable();
  ASSERT_GT(cases.size(), 20U);
  for (const IdCase& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    const std::optional<ExerciseId> id = program::ParseExerciseId(c.text);
    ASSERT_EQ(id.has_value(), c.id.has_value());
    if (id) {
      EXPECT_EQ(id->level, c.id->first);
      EXPECT_EQ(id->seed, c.id->second);
    }
    const SessionResult result = RunProgram("", {"LC_ALL=C.UTF-8"}, {"--exercise=" + c.text});
    EXPECT_EQ(result.status, c.id ? 0 : 2);
    if (c.id) {
      const SessionResult canonical = RunProgram(
          "", {"LC_ALL=C.UTF-8"},
          {"--exercise", std::to_string(c.id->first) + "-" + std::to_string(c.id->second)});
      EXPECT_EQ(result.out, canonical.out);
    }
  }
}

// A malformed LEVEL-SEED is a usage error: CommandLine.UsageErrorsPrintOneLineAndEndWithTwo.

}  // namespace
