#include "program/command_line.h"

#include <string>
#include <utility>

#include "console/texts.h"

namespace program {

namespace {

constexpr std::string_view kDotOption = "--dot";
constexpr std::string_view kDotOptionWithValue = "--dot=";
constexpr std::string_view kExerciseOption = "--exercise";
constexpr std::string_view kExerciseOptionWithValue = "--exercise=";
constexpr std::string_view kPractiseOptionWithValue = "--practise=";
constexpr std::string_view kPracticeOption = "--practice";  // read as --practise

// The value of an option given as "--name VALUE" or "--name=VALUE": empty when it is missing
// (the option last, or followed by another option). Steps `i` past a separate value.
std::string_view OptionValue(std::span<const char* const> args, std::size_t& i,
                             std::string_view name) {
  const std::string_view arg = args[i];
  if (arg != name) {
    return arg.substr(name.size() + 1);
  }
  if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
    return args[++i];
  }
  return {};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string respelled;  // "--practice..." as "--practise...", a common spelling of it
    if (arg == kPracticeOption || arg.starts_with(std::string(kPracticeOption) + "=")) {
      respelled = std::string("--practise") + std::string(arg.substr(kPracticeOption.size()));
      arg = respelled;  // every --practise spelling is taken below, none kept as a view
    }
    if (arg == "--trace") {
      line.session.trace = true;
    } else if (arg == "--steps") {
      line.session.steps = true;
    } else if (arg == "--help") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--practise" || arg == "--practise=step") {
      line.session.practise = PractiseMode::kStep;
    } else if (arg == "--practise=whole") {
      line.session.practise = PractiseMode::kWhole;
    } else if (arg == "--practise=change") {
      line.session.practise = PractiseMode::kChange;
    } else if (arg.starts_with(kPractiseOptionWithValue)) {
      line.practiseModeUnknown = true;
    } else if (arg == kExerciseOption || arg.starts_with(kExerciseOptionWithValue)) {
      line.exercise = ParseExerciseId(OptionValue(args, i, kExerciseOption));
      line.exerciseMalformed = !line.exercise.has_value();
    } else if (arg == kDotOption || arg.starts_with(kDotOptionWithValue)) {
      const std::string_view directory = OptionValue(args, i, kDotOption);
      if (directory.empty()) {
        line.dotWithoutDirectory = true;
      } else {
        line.session.dotDirectory = std::filesystem::path(directory);
      }
    } else {
      line.session.ignoredArguments.push_back(arg);
    }
  }
  if (line.session.practise != PractiseMode::kOff) {
    line.session.exercise = std::exchange(line.exercise, std::nullopt);
  }
  line.stepsWithoutDot =
      line.session.steps && line.session.dotDirectory.empty() && !line.dotWithoutDirectory;
  return line;
}

}  // namespace program
