// Practising the walks (--practise): once key 2 has printed the adjacency lists, the student
// gives the depth-first and then the breadth-first order, and each answer is graded against the
// walk the program itself made, as its walk log recorded it.
#pragma once

#include <optional>

#include "console/console.h"
#include "graph/list_digraph.h"
#include "program/command_line.h"
#include "program/exercise.h"
#include "traverse/walk_log.h"

namespace program {

// Walks `graph` depth first and breadth first into `depthFirst` and `breadthFirst` (both empty
// on entry) without printing the orders, and asks for them instead, each under its heading as
// key 2 prints it. Answers are read one line at a time: vertex numbers as on paper (ASCII digits,
// at most nine each, separated by white space, commas or 、). In step mode each vertex is asked
// for in turn ("第N个顶点: ") and graded at once; a line without a vertex number, or with anything
// else in it, is complained about and the prompt shown again; of several numbers only the first
// is graded, and the student is told so. In whole mode each order is one line, graded at its
// first difference; an order of the wrong length is said so ("你写了 8 个顶点，程序访问了 7 个").
// A wrong answer is answered with the program's vertex, the line --trace prints for the step
// that visited it and the rule that chose it (traverse/walk_reason.h). When the arcs were typed
// at the console, what is left on the last arc's line is an answer only when it holds more than
// white space; when they came from elsewhere, the first line read is the first answer. A walk that
// visits no vertex asks nothing. Ends with one score line per walk, right out of asked. Returns
// false if the input ends before the last answer. In change mode (the changed digraph of
// --practise=change) only the depth-first order is asked for, whole; the breadth-first order is
// printed after it, and one score line follows. REQUIRES: mode is not kOff.
[[nodiscard]] bool PractiseWalks(console::Console& console, PractiseMode mode,
                                 const graph::ListDigraph& graph, bool typedAtTheConsole,
                                 traverse::WalkLog& depthFirst, traverse::WalkLog& breadthFirst);

// The digraph's arcs in an order that builds the same lists again: tails in index order, each
// tail's arcs in the reverse of its list (the order they were typed in), as an exercise.
// O(V + A).
Exercise TypedArcs(const graph::ListDigraph& graph);

// --practise=change, once key 2 has printed the lists and the orders of `typed` (its arcs as they
// were typed, or as TypedArcs gives them): chooses a change of it and says it, then writes the
// changed input ("改一改: 第2条弧(3 1)和第5条弧(3 4)对调输入的先后，改后输入的弧依次为:", the
// counts line, the arcs). The change is drawn by SeededRandom from ChangeSeed(typed): a swap (two
// draws in three) or an arc added, among the changes of that kind that change the depth-first
// order (as the program walks it), else of the other kind, else among all of the kind drawn (a
// digraph of more than kChangeArcs arcs: among all, none walked). Returns the changed input, or
// nullopt (said so) when no change is possible. O(C·(V + A)·V) for C possible changes.
std::optional<Exercise> ChooseChange(console::Console& console, const Exercise& typed);

}  // namespace program
