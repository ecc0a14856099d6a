// The grading sessions: the course's cases always, then well-formed sessions drawn from the seed.
#include "grader/sessions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

// --- The whole grader on the students' programs -------------------------------------------

}  // namespace
