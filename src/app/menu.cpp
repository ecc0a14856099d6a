#include "app/menu.h"

#include "console/texts.h"
#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"

namespace app {

using console::Complain;
using console::Say;
using console::SayAll;
using console::Text;

namespace {

ActionOutcome RunMatrixAction(console::Console& console) {
  Say<Text::kMatrixActionHeading>(console.out);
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

ActionOutcome RunMenuChoice(console::Console& console, MenuChoice choice) {
  switch (choice) {
    case '0':
      Say<Text::kFarewell>(console.out);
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
  Say<Text::kDigraphActionHeading>(console.out);
  graph::ListDigraph graph;
  if (!graph::BuildListDigraph(console, graph)) {
    return ActionOutcome::kInputEnded;
  }
  graph::PrintListDigraph(console.out, graph);
  Say<Text::kDepthFirstHeading>(console.out);
  traverse::DepthFirstAll(console.out, graph);
  Say<Text::kBreadthFirstHeading>(console.out);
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
