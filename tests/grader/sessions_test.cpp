// The grading sessions: the course's cases always, then well-formed sessions drawn from the seed.
#include "grader/sessions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grader/compare.h"
#include "grader/example.h"

namespace {

using grading_test::kExample;

TEST(GradeSessions, CourseCasesAlwaysThenSeededWellFormedSessions) {
  // 40, then the two whose input ends without key 0.
  const auto sessions = grader::MakeGradingSessions(grader::kDefaultGradingSeed, 40);
  ASSERT_EQ(sessions.size(), 42U);
  EXPECT_EQ(sessions[0].input, kExample);
  EXPECT_EQ(grader::MakeGradingSessions(7, 3).size(),
            9U);  // the course's cases, whatever the count
  std::set<std::string> names;
  int open = 0;
  for (const auto& session : sessions) {
    EXPECT_TRUE(names.insert(session.name).second) << session.name;
    // Only the open sessions that say so end without key 0, and this program tells them apart.
    const bool unended = session.name.starts_with("open-ends-");
    EXPECT_EQ(session.input.ends_with("\n0\n"), !unended) << session.name;
    EXPECT_EQ(grader::EndsWithKeyZero(session.input), !unended) << session.name;
    EXPECT_TRUE(!unended || session.kind == grader::SessionKind::kOpen) << session.name;
    open += session.kind == grader::SessionKind::kOpen && !unended ? 1 : 0;
    // A judge's validator, given only the input, tells the kind as the grader made it.
    EXPECT_EQ(grader::KindOfInput(session.input), session.kind) << session.name;
    // Repeated arcs only in open sessions; every vertex named exists (at most 20).
    for (const auto& digraph : grader::SessionDigraphs(session.input)) {
      EXPECT_LE(digraph.vertexCount, 20);
      std::set<std::pair<int, int>> arcs;
      bool repeated = false;
      for (const auto& [tail, head] : digraph.arcs) {
        EXPECT_TRUE(tail >= 1 && tail <= digraph.vertexCount && head >= 1 &&
                    head <= digraph.vertexCount)
            << session.name;
        repeated = repeated || !arcs.insert({tail, head}).second;
      }
      EXPECT_EQ(repeated, session.kind == grader::SessionKind::kOpen && !unended) << session.name;
    }
  }
  EXPECT_EQ(open, 3);
  EXPECT_EQ(grader::MakeGradingSessions(5, 30)[20].input,
            grader::MakeGradingSessions(5, 30)[20].input);
}

// Another seed: the same course's cases, other drawn sessions.
TEST(GradeSessions, EachSeedDrawsSessionsOfItsOwn) {
  const auto inputs = [](std::uint32_t seed) {
    std::vector<std::string> course;
    std::vector<std::string> drawn;
    for (const auto& session : grader::MakeGradingSessions(seed, 30)) {
      // The course's cases, and the two whose input ends without key 0, are every seed's.
      const bool fixed =
          session.name.starts_with("course-") || session.name.starts_with("open-ends-");
      (fixed ? course : drawn).push_back(session.input);
    }
    return std::pair{course, drawn};
  };
  const auto [course5, drawn5] = inputs(5);
  const auto [course6, drawn6] = inputs(6);
  EXPECT_EQ(course5, course6);
  ASSERT_EQ(drawn5.size(), 21U);
  EXPECT_NE(drawn5, drawn6);
}

}  // namespace
