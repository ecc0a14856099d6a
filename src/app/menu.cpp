#include "app/menu.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/dot_picture.h"
#include "app/practise.h"
#include "app/walk_steps.h"
#include "console/files.h"
#include "console/texts.h"
#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"

namespace app {

using console::Complain;
using console::ComplainWords;
using console::Say;
using console::SayAll;
using console::Text;

namespace {

// Writes `bytes` as graph-N`extension` in the --dot directory, N the count of completed actions.
// A file that cannot be written is reported; the session goes on.
void WriteBesidePictures(console::Console& console, SessionState& session,
                         std::string_view extension, const std::string& bytes) {
  std::string name = "graph-" + std::to_string(session.completedActions);
  name += extension;
  const std::filesystem::path path = session.options.dotDirectory / name;
  const std::error_code error = console::WriteWholeFile(path, bytes);
  if (error) {
    session.pictureLost = true;
    const std::string shownName = path.string();
    const std::string reason = error.message();
    ComplainWords(console, Text::kDotFileNotWritten, {shownName, reason});
  }
}

// Counts a completed action and, with --dot, writes its picture as graph-N.dot.
template <typename MakePicture>
void CompleteAction(console::Console& console, SessionState& session, MakePicture makePicture) {
  ++session.completedActions;
  if (session.options.dotDirectory.empty()) {
    return;
  }
  WriteBesidePictures(console, session, ".dot", makePicture());
}

ActionOutcome RunMatrixAction(console::Console& console, SessionState& session) {
  Say<Text::kMatrixActionHeading>(console.out);
  graph::MatrixNetwork network{};
  if (!graph::BuildMatrixNetwork(console, network)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintMatrixNetwork(console.out, network);
  CompleteAction(console, session, [&] { return NetworkPicture(network); });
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

ActionOutcome RunDigraphAction(console::Console& console, SessionState& session) {
  Say<Text::kDigraphActionHeading>(console.out);
  graph::ListDigraph graph;
  if (!graph::BuildListDigraph(console, graph)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintListDigraph(console.out, graph);
  // The walks keep a log of their steps only when the trace, a picture or the steps show it.
  const bool keepLogs = session.options.trace || !session.options.dotDirectory.empty();
  traverse::WalkLog depthFirstLog;
  traverse::WalkLog breadthFirstLog;
  if (session.options.practise != PractiseMode::kOff) {
    // The orders are asked for, not printed; the trace comes once they are graded.
    if (!PractiseWalks(console, session.options.practise, graph, depthFirstLog, breadthFirstLog)) {
      return ActionOutcome::kInputEnded;
    }
    if (session.options.trace) {
      traverse::PrintDepthFirstTrace(console.out, graph, depthFirstLog);
      traverse::PrintBreadthFirstTrace(console.out, graph, breadthFirstLog);
    }
  } else {
    Say<Text::kDepthFirstHeading>(console.out);
    traverse::DepthFirstAll(console.out, graph, keepLogs ? &depthFirstLog : nullptr);
    if (session.options.trace) {
      traverse::PrintDepthFirstTrace(console.out, graph, depthFirstLog);
    }
    Say<Text::kBreadthFirstHeading>(console.out);
    traverse::BreadthFirstAll(console.out, graph, keepLogs ? &breadthFirstLog : nullptr);
    if (session.options.trace) {
      traverse::PrintBreadthFirstTrace(console.out, graph, breadthFirstLog);
    }
  }
  CompleteAction(console, session,
                 [&] { return DigraphPicture(graph, depthFirstLog, breadthFirstLog); });
  if (session.options.steps) {
    WriteBesidePictures(console, session, ".steps",
                        DigraphSteps(graph, depthFirstLog, breadthFirstLog));
  }
  ShowMenu(console.out);
  return ActionOutcome::kContinue;
}

int RunSession(console::Console& console, const SessionOptions& options) {
  SessionState session{.options = options};
  ShowBanner(console);
  for (const std::string_view arg : options.ignoredArguments) {
    ComplainWords(console, Text::kUnknownArgument, {arg});
  }
  MenuChoice choice = '\0';
  ActionOutcome outcome = ActionOutcome::kContinue;
  while (outcome == ActionOutcome::kContinue) {
    ReadMenuChoice(console.in, choice);
    outcome = RunMenuChoice(console, choice, session);
  }
  if (outcome == ActionOutcome::kInputEnded) {
    Complain(console, Text::kInputEnded);
    return kExitInputEnded;
  }
  console.out.Flush();
  return session.pictureLost ? kExitPictureNotWritten : kExitNormal;
}

}  // namespace app
