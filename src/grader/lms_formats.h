// Results in the formats learning platforms and CI read, made from the same results as the
// reports (results.h, reports.h), so that whatever a report says of a session they say too:
//   JUnit XML (--junit): a testsuite per program, a testcase per session (GitLab, Jenkins and
//     GitHub's test reporters read it); a failed session is a <failure> whose message is its
//     one-line summary and whose text is its report; a session not counted is <skipped>.
//   Gradescope's results.json (--gradescope): one program's score and a test per session, each
//     with its name, score, max_score, status, output and visibility.
// Everything in UTF-8; whatever a student's program printed or a path holds is shown, never
// obeyed (XML cannot hold most control characters at all).
#pragma once

#include <string>
#include <vector>

#include "grader/child/child.h"
#include "grader/options.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

// The JUnit XML of a grading: counts in each testsuite and in <testsuites> (tests, failures,
// skipped, errors 0), each program's line in its testsuite's <system-out>.
std::string Junit(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                  const std::vector<ProgramResult>& results, const ChildLimits& limits);

// Gradescope's results.json for `result`: "score" (the graded sessions passed), "output" (the
// program's line), and "tests", one per session: a graded session is worth 1, an open one 0.
std::string Gradescope(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                       const ProgramResult& result, const ChildLimits& limits);

}  // namespace grader
