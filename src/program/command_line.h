// The program's command line: the options that show more of the lesson, and help and version.
// Without options the program is the plain dialogue; an argument that is no option is ignored
// (with one line on standard error naming it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/exit_status.h"
#include "program/exercise.h"

namespace program {

// Process statuses of the command line (all of them: console/exit_status.h).
using console::kExitPictureNotWritten;
using console::kExitUsage;

// How key 2 asks for the orders instead of printing them (--practise).
enum class PractiseMode : std::uint8_t {
  kOff,    // the orders are printed
  kStep,   // --practise, --practise=step: one vertex at a time, each graded at once
  kWhole,  // --practise=whole: each order whole, then graded
  // --practise=change: the orders printed, then the digraph changed a little (two arcs of one
  // tail typed in each other's place, or one arc more) and its new depth-first order asked for
  kChange,
};

struct SessionOptions {
  bool trace = false;                          // --trace: show both walks step by step
  PractiseMode practise = PractiseMode::kOff;  // --practise: key 2 asks for the orders
  bool steps = false;                  // --steps: beside each digraph's picture, its walks' steps
  std::filesystem::path dotDirectory;  // --dot DIR: a picture after each action; empty: none
  // The arguments that are no option, each named on standard error once the banner stands (a
  // screen cleared after them would hide them).
  std::vector<std::string_view> ignoredArguments;
  // --practise with --exercise LEVEL-SEED: the session starts with key 2 on that exercise.
  std::optional<ExerciseId> exercise;
};

struct CommandLine {
  SessionOptions session;
  bool help = false;                   // --help
  bool version = false;                // --version
  bool dotWithoutDirectory = false;    // --dot last, or --dot= with nothing after it
  bool stepsWithoutDot = false;        // --steps, but no --dot to say where
  std::optional<ExerciseId> exercise;  // --exercise LEVEL-SEED: print that exercise's input
                                       // (without --practise; with it, session.exercise)
  bool exerciseMalformed = false;      // --exercise without a well-formed LEVEL-SEED
  bool practiseModeUnknown = false;    // --practise= with none of "step", "whole", "change"
};

// Reads the arguments after the program's name. Options may come in any order; "--dot DIR" and
// "--dot=DIR" both name the directory (a DIR that starts with "--" is taken for a forgotten
// one); a repeated option counts once, the last directory wins.
CommandLine ParseCommandLine(std::span<const char* const> args);

}  // namespace program
