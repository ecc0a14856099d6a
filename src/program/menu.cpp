#include "program/menu.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "console/files.h"
#include "console/texts.h"
#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "program/dot_picture.h"
#include "program/exercise.h"
#include "program/practise.h"
#include "program/walk_steps.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"

namespace program {

using console::Complain;
using console::ComplainWords;
using console::Say;
using console::SayAll;
using console::Text;

namespace {

// The files of one completed action: its picture, and with --steps after key 2 its walks' steps.
struct ActionFiles {
  std::string picture;
  std::optional<std::string> steps;
};

// Counts a completed action and, with --dot, writes its files in the folder, both or neither:
// graph-N.dot and graph-N.steps, N the count of completed actions. A file that cannot be written
// is named on standard error; the session goes on.
template <typename MakeFiles>
void CompleteAction(console::Console& console, SessionState& session, MakeFiles makeFiles) {
  ++session.completedActions;
  if (!session.pictures.open()) {
    return;
  }
  const ActionFiles files = makeFiles();
  const std::string name = "graph-" + std::to_string(session.completedActions);
  const std::string pictureName = name + ".dot";
  const std::string stepsName = name + ".steps";
  const std::array<console::FileToWrite, 2> toWrite = {{
      {.name = pictureName, .bytes = files.picture},
      {.name = stepsName, .bytes = files.steps ? std::string_view(*files.steps) : ""},
  }};
  const console::FilesWritten written =
      session.pictures.WriteTogether(std::span(toWrite).first(files.steps ? 2 : 1));
  if (written.unlocked && !session.toldUnlocked) {
    session.toldUnlocked = true;
    const std::string folder = session.options.dotDirectory.string();
    const std::string reason = written.unlocked.message();
    ComplainWords(console, Text::kDotFolderNotLocked, {folder, reason});
  }
  if (written.error) {
    session.fileLost = true;
    const std::string shownName =
        (session.options.dotDirectory / toWrite.at(written.failed).name).string();
    const std::string reason = written.error.message();
    ComplainWords(console, Text::kDotFileNotWritten, {shownName, reason});
  }
}

ActionOutcome RunMatrixAction(console::Console& console, SessionState& session) {
  Say<Text::kMatrixActionHeading>(console.out);
  graph::MatrixNetwork network{};
  if (!graph::BuildMatrixNetwork(console, network)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintMatrixNetwork(console.out, network);
  CompleteAction(console, session, [&] {
    return ActionFiles{.picture = NetworkPicture(network), .steps = std::nullopt};
  });
  ShowMenu(console.out);
  return ActionOutcome::kContinue;
}

}  // namespace

void ShowBanner(console::Console& console) {
  console.ClearScreen();
  SayAll<Text::kBannerRule, Text::kBannerTitle, Text::kBannerClass, Text::kBannerAuthor,
         Text::kBannerRule>(console.out);
  ShowMenu(console.out);
}

void ShowMenu(console::Writer& out) {
  SayAll<Text::kMenuRule, Text::kMenuHeading, Text::kMenuItem1, Text::kMenuItem2, Text::kMenuItem0,
         Text::kMenuRule>(out);
}

void ReadMenuChoice(console::Reader& in, MenuChoice& choice) {
  for (;;) {
    const int c = in.GetChar();
    if (c == console::Reader::kEnd) {
      choice = '0';
      return;
    }
    choice = static_cast<MenuChoice>(c);
    if (choice == '0' || choice == '1' || choice == '2') {
      return;
    }
  }
}

ActionOutcome RunMenuChoice(console::Console& console, MenuChoice choice, SessionState& session) {
  switch (choice) {
    case '0':
      Say<Text::kFarewell>(console.out);
      return ActionOutcome::kQuit;
    case '1':
      return RunMatrixAction(console, session);
    case '2':
      return RunDigraphAction(console, session);
    default:
      return ActionOutcome::kContinue;
  }
}

namespace {

// A key-2 action: reads the digraph from the console, or from `given` (an exercise's input, or
// --practise=change's changed digraph when `changed`), and goes on as RunDigraphAction says.
// `arcLineUnread`: the end of the last arc's line typed at the console is still unread (the
// digraph, or the one it was changed from, came from the console).
ActionOutcome RunDigraph(console::Console& console, SessionState& session, const Exercise* given,
                         bool changed, bool arcLineUnread) {
  Say<Text::kDigraphActionHeading>(console.out);
  graph::ListDigraph graph;
  if (given != nullptr) {
    // The console reads the given input for the digraph, then its own again.
    std::string input;
    {
      console::Writer text(input, console::Encoding::kUtf8);
      PrintExercise(text, *given);
    }
    console::Reader givenReader(input);
    std::swap(console.in, givenReader);
    const bool built = graph::BuildListDigraph(console, graph);
    std::swap(console.in, givenReader);
    if (!built) {
      return ActionOutcome::kInputEnded;
    }
  } else if (!graph::BuildListDigraph(console, graph)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintListDigraph(console.out, graph);
  // The walks keep a log of their steps only when the trace, a picture or the steps show it.
  const bool keepLogs = session.options.trace || !session.options.dotDirectory.empty();
  traverse::WalkLog depthFirstLog;
  traverse::WalkLog breadthFirstLog;
  // Each walk's heading and order, then its trace block; with practise the orders are asked for
  // instead, both before either trace (with --practise=change, only the changed digraph's).
  const PractiseMode mode = session.options.practise;
  const bool practise = mode != PractiseMode::kOff && (mode != PractiseMode::kChange || changed);
  if (practise &&
      !PractiseWalks(console, mode, graph, arcLineUnread, depthFirstLog, breadthFirstLog)) {
    return ActionOutcome::kInputEnded;
  }
  if (!practise) {
    Say<Text::kDepthFirstHeading>(console.out);
    traverse::DepthFirstAll(console.out, graph, keepLogs ? &depthFirstLog : nullptr);
  }
  if (session.options.trace) {
    traverse::PrintDepthFirstTrace(console.out, graph, depthFirstLog);
  }
  if (!practise) {
    Say<Text::kBreadthFirstHeading>(console.out);
    traverse::BreadthFirstAll(console.out, graph, keepLogs ? &breadthFirstLog : nullptr);
  }
  if (session.options.trace) {
    traverse::PrintBreadthFirstTrace(console.out, graph, breadthFirstLog);
  }
  CompleteAction(console, session, [&] {
    ActionFiles files{.picture = DigraphPicture(graph, depthFirstLog, breadthFirstLog),
                      .steps = std::nullopt};
    if (session.options.steps) {
      files.steps = DigraphSteps(graph, depthFirstLog, breadthFirstLog);
    }
    return files;
  });
  if (mode == PractiseMode::kChange && !changed) {
    // The digraph changed a little, read as the next key-2 action, its new order asked for.
    const std::optional<Exercise> changedInput =
        ChooseChange(console, given != nullptr ? *given : TypedArcs(graph));
    if (changedInput) {
      return RunDigraph(console, session, &*changedInput, true, arcLineUnread);
    }
  }
  ShowMenu(console.out);
  return ActionOutcome::kContinue;
}

}  // namespace

ActionOutcome RunDigraphAction(console::Console& console, SessionState& session,
                               const Exercise* given) {
  return RunDigraph(console, session, given, false, given == nullptr);
}

int RunSession(console::Console& console, const SessionOptions& options) {
  SessionState session;
  session.options = options;
  // The folder is held from here on: whatever becomes of its name, the pictures go into it.
  if (!options.dotDirectory.empty()) {
    const std::error_code error = session.pictures.Open(options.dotDirectory);
    if (error) {
      const std::string path = options.dotDirectory.string();
      const std::string reason = error.message();
      ComplainWords(console, Text::kDotDirectoryUnusable, {path, reason});
      return kExitUsage;
    }
  }
  ShowBanner(console);
  for (const std::string_view arg : options.ignoredArguments) {
    ComplainWords(console, Text::kUnknownArgument, {arg});
  }
  MenuChoice choice = '\0';
  ActionOutcome outcome = ActionOutcome::kContinue;
  if (options.exercise) {
    const Exercise exercise = MakeExercise(*options.exercise);
    outcome = RunDigraphAction(console, session, &exercise);
  }
  while (outcome == ActionOutcome::kContinue) {
    ReadMenuChoice(console.in, choice);
    outcome = RunMenuChoice(console, choice, session);
  }
  if (outcome == ActionOutcome::kInputEnded) {
    Complain(console, Text::kInputEnded);
    return kExitInputEnded;
  }
  console.out.Flush();
  return session.fileLost ? kExitPictureNotWritten : kExitNormal;
}

}  // namespace program
