#include "entry/run_program.h"

#include "console/exit_status.h"
#include "console/texts.h"
#include "containers/heap.h"
#include "grader/class_parts.h"
#include "grader/grade.h"
#include "grader/judges.h"
#include "grader/package.h"
#include "program/command_line.h"
#include "program/exercise.h"
#include "program/menu.h"

namespace entry {

using console::kExitNormal;
using program::CommandLine;
using program::kExitUsage;

int RunProgram(console::Console& console, std::span<const char* const> args) {
  using console::Text;
  containers::EndProcessWhenNewFails();
  if (grader::IsGradeCommand(args)) {
    return grader::RunGrade(console, args);  // a mode of its own, with options of its own
  }
  if (grader::IsMergeCommand(args)) {
    return grader::RunMerge(console, args);
  }
  if (grader::IsPackageCommand(args)) {
    return grader::RunPackage(console, args);
  }
  // The judges' calls, each with its caller's own conventions.
  switch (grader::JudgeModeOf(args)) {
    case grader::JudgeMode::kValidate:
      return grader::RunValidate(console, args);
    case grader::JudgeMode::kChecker:
      return grader::RunChecker(console, args);
    case grader::JudgeMode::kNone:
      break;
  }
  const CommandLine line = program::ParseCommandLine(args);
  if (line.dotWithoutDirectory) {
    console::Complain(console, Text::kDotWithoutDirectory);
    return kExitUsage;
  }
  if (line.stepsWithoutDot) {
    console::Complain(console, Text::kStepsWithoutDot);
    return kExitUsage;
  }
  if (line.exerciseMalformed) {
    console::Complain(console, Text::kExerciseMalformed);
    return kExitUsage;
  }
  if (line.practiseModeUnknown) {
    console::Complain(console, Text::kPractiseModeUnknown);
    return kExitUsage;
  }
  if (line.help || line.version || line.exercise) {
    for (const std::string_view arg : line.session.ignoredArguments) {
      console::ComplainWords(console, Text::kUnknownArgument, {arg});
    }
  }
  if (line.help) {
    console::Say<Text::kUsage>(console.out);
    console.out.Flush();
    return kExitNormal;
  }
  if (line.version) {
    console::SayWords(console.out, Text::kVersion, {GRAPH_DEMO_VERSION});
    console.out.Flush();
    return kExitNormal;
  }
  if (line.exercise) {
    program::PrintExercise(console.out, program::MakeExercise(*line.exercise));
    console.out.Flush();
    return kExitNormal;
  }
  return program::RunSession(console, line.session);
}

}  // namespace entry
