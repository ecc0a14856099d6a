// Where the grader cannot run programs: the web page.
#include "grader/child/child.h"

namespace grader {

bool IsRunnable(const std::filesystem::path&, std::string& reason) {
  reason = "running programs is not supported on this platform";
  return false;
}

Containment FindContainment(bool, std::uint32_t, std::uint32_t, ContainmentProblem& problem) {
  problem = {};
  return {};
}

void ReleaseContainment(Containment&) {}

std::filesystem::path StageProgram(const Containment&, const std::filesystem::path& program,
                                   std::string&) {
  return program;
}

bool RunsOnTerminal() {
  return false;
}

std::uint64_t UserProcessCount() {
  return 0;
}

ChildRun RunContained(const std::filesystem::path&, std::string_view, const ChildLimits&) {
  ChildRun run;
  run.startError = "running programs is not supported on this platform";
  return run;
}

void StopStrayChildren() {}

void AdoptOrphans() {}

void StopRunsOnSignals() {}

int StopSignal() {
  return 0;
}

bool ErrorIsTerminal() {
  return false;
}

}  // namespace grader
