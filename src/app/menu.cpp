#include "app/menu.h"

#include "app/texts.h"
#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"

namespace app {

namespace {

ActionOutcome RunMatrixAction(console::Console& console) {
  Say(console.out, Text::kMatrixActionHeading);
  graph::MatrixNetwork network{};
  if (!graph::BuildMatrixNetwork(console, network)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintMatrixNetwork(console.out, network);
  ShowMenu(console.out);
  return ActionOutcome::kContinue;
}

}  // namespace

void ShowBanner(console::Console& console) {
  console.ClearScreen();
  for (const Text text : {Text::kBannerRule, Text::kBannerTitle, Text::kBannerClass,
                          Text::kBannerAuthor, Text::kBannerRule}) {
    Say(console.out, text);
  }
  ShowMenu(console.out);
}

void ShowMenu(console::Writer& out) {
  for (const Text text : {Text::kMenuRule, Text::kMenuHeading, Text::kMenuItem1, Text::kMenuItem2,
                          Text::kMenuItem0, Text::kMenuRule}) {
    Say(out, text);
  }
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

ActionOutcome RunMenuChoice(console::Console& console, MenuChoice choice) {
  switch (choice) {
    case '0':
      Say(console.out, Text::kFarewell);
      return ActionOutcome::kQuit;
    case '1':
      return RunMatrixAction(console);
    case '2':
      return RunDigraphAction(console);
    default:
      return ActionOutcome::kContinue;
  }
}

ActionOutcome RunDigraphAction(console::Console& console) {
  Say(console.out, Text::kDigraphActionHeading);
  graph::ListDigraph graph;
  if (!graph::BuildListDigraph(console, graph)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintListDigraph(console.out, graph);
  Say(console.out, Text::kDepthFirstHeading);
  traverse::DepthFirstAll(console.out, graph);
  Say(console.out, Text::kBreadthFirstHeading);
  traverse::BreadthFirstAll(console.out, graph);
  ShowMenu(console.out);
  return ActionOutcome::kContinue;
}

int RunSession(console::Console& console) {
  ShowBanner(console);
  MenuChoice choice = '\0';
  ActionOutcome outcome = ActionOutcome::kContinue;
  while (outcome == ActionOutcome::kContinue) {
    ReadMenuChoice(console.in, choice);
    outcome = RunMenuChoice(console, choice);
  }
  if (outcome == ActionOutcome::kInputEnded) {
    Complain(console, Text::kInputEnded);
    return kExitInputEnded;
  }
  console.out.Flush();
  return kExitNormal;
}

}  // namespace app
