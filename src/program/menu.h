// The interactive shell: banner, menu, menu keys and the actions behind them.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/files.h"
#include "program/command_line.h"
#include "program/exercise.h"

namespace program {

// One character read from the input; the menu keys are '0', '1' and '2'.
using MenuChoice = char;

// Process statuses of a session's end (all of them: console/exit_status.h).
using console::kExitInputEnded;
using console::kExitNormal;

enum class ActionOutcome : std::uint8_t {
  kContinue,    // the menu stands on the screen again
  kQuit,        // key '0': the farewell has been printed
  kInputEnded,  // the input ended inside the action
};

// What a session carries from one action to the next besides the unread input: its options, the
// folder its pictures go into, and how many actions it has completed (pictures are numbered by
// it).
struct SessionState {
  SessionOptions options;
  console::FileFolder pictures;  // with --dot: held open from the session's start
  std::int32_t completedActions = 0;
  bool fileLost = false;      // a picture or a steps file could not be written
  bool toldUnlocked = false;  // said once that files were written without taking turns
};

// Clears the screen, prints the banner and then the menu.
void ShowBanner(console::Console& console);

// Prints the menu: rule, heading, items 1, 2 and 0, rule.
void ShowMenu(console::Writer& out);

// Reads characters until one is a menu key and stores it in `choice`; every other character is
// dropped silently. When the input ends, stores '0', so that the session ends as if it had been
// typed.
void ReadMenuChoice(console::Reader& in, MenuChoice& choice);

// Carries out the action of `choice`: '0' prints the farewell, '1' reads and prints a matrix
// network, '2' runs RunDigraphAction; any other character does nothing. With --dot, a completed
// action also writes its picture.
ActionOutcome RunMenuChoice(console::Console& console, MenuChoice choice, SessionState& session);

// Reads a digraph into adjacency lists, prints them, its depth-first and breadth-first orders
// (with --trace, each followed by its walk step by step), and the menu again. With --practise
// the orders are asked for and graded instead (see PractiseWalks), and the walks step by step
// follow the score lines.
// With `given` (an exercise's input) the digraph is read from it instead of the console, the
// answers still from the console. With --practise=change the orders are printed; then the digraph
// is changed a little (ChooseChange) and the changed one read as a second key-2 action, whose
// depth-first order is asked for (its picture and steps are the session's next ones), then the
// menu.
ActionOutcome RunDigraphAction(console::Console& console, SessionState& session,
                               const Exercise* given = nullptr);

// Runs a whole session from the banner to its end (with session.exercise, key 2 on that exercise
// first, as if typed after the banner) and returns the process status: kExitNormal
// after key '0' or when the input ends at the menu, kExitInputEnded (with a complaint line) when
// it ends inside an action; kExitPictureNotWritten instead of kExitNormal when a picture or a
// steps file could not be written. With --dot, the folder is first created if missing and
// opened; when that fails, a complaint line names it and the status is kExitUsage, before the
// banner.
int RunSession(console::Console& console, const SessionOptions& options = {});

}  // namespace program
