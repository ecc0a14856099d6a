#include "program/walk_steps.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "console/output.h"
#include "traverse/walk_reason.h"

namespace program {

using traverse::WalkState;
using traverse::WalkStatement;

namespace {

// The name of `kStatement` as walk_log.h spells it ("kPushDeeper"), read from the compiler's own
// description of this function, which names its template argument; empty when the value is no
// enumerator (the compiler then writes a cast of a number).
template <WalkStatement kStatement>
constexpr std::string_view NameOf() {
  const std::string_view signature = __PRETTY_FUNCTION__;
  constexpr std::string_view kScope = "WalkStatement::";
  const std::size_t scope = signature.rfind(kScope);
  if (scope == std::string_view::npos) {
    return {};
  }
  const std::size_t start = scope + kScope.size();
  std::size_t end = start;
  while (end < signature.size() && ((signature[end] >= 'a' && signature[end] <= 'z') ||
                                    (signature[end] >= 'A' && signature[end] <= 'Z'))) {
    ++end;
  }
  return signature.substr(start, end - start);
}

// The first three fields of a step's line, tabs included, made from its statement's name: its
// walk ("depth" or "breadth"), then the name's first word as its kind and its second as its site,
// in lower case ("kPushDeeper": "push", "deeper"; "kPop": "pop", "-").
struct StatementWords {
  std::array<char, 40> text{};
  std::size_t size = 0;

  constexpr void Append(char c) { text.at(size++) = c; }
  constexpr void Append(std::string_view piece) {
    for (const char c : piece) {
      Append(c);
    }
  }
  constexpr std::string_view View() const { return {text.data(), size}; }
};

template <WalkStatement kStatement>
constexpr StatementWords WordsOf() {
  constexpr std::string_view kName = NameOf<kStatement>();
  static_assert(kName.size() > 1 && kName[0] == 'k', "a statement's name is k and its words");
  StatementWords words;
  words.Append(traverse::IsDepthFirst(kStatement) ? "depth\t" : "breadth\t");
  int word = 0;
  for (const char c : kName.substr(1)) {
    const bool capital = c >= 'A' && c <= 'Z';
    if (capital && word++ > 0) {
      words.Append("\t");
    }
    words.Append(capital ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (word > 2) {
    throw "a statement's name is k and one or two words";
  }
  words.Append(word == 1 ? "\t-\t" : "\t");
  return words;
}

// How many statements the enum declares: they are numbered from 0 without gaps.
template <std::size_t kProbe = 0>
constexpr std::size_t StatementCount() {
  if constexpr (NameOf<static_cast<WalkStatement>(kProbe)>().empty()) {
    return kProbe;
  } else {
    return StatementCount<kProbe + 1>();
  }
}

// Each statement's words, by its number.
template <std::size_t... kIndex>
constexpr auto AllWords(std::index_sequence<kIndex...> /*numbers*/) {
  return std::array<StatementWords, sizeof...(kIndex)>{
      WordsOf<static_cast<WalkStatement>(kIndex)>()...};
}
constexpr auto kStatementWords = AllWords(std::make_index_sequence<StatementCount()>());

// The compiler names the enumerators as NameOf reads them (the steps tests pin every word).
static_assert(kStatementWords[static_cast<std::size_t>(WalkStatement::kPushDeeper)].View() ==
              "depth\tpush\tdeeper\t");

// Writes `items`, each as write(item) makes it, separated by spaces.
template <typename Item, typename Write>
void WriteSpaced(console::Writer& out, std::span<const Item> items, Write write) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out.Write(" ");
    }
    write(items[i]);
  }
}

// Writes the line of step `index` of `log`, which left `state`.
void WriteStepLine(console::Writer& out, const graph::ListDigraph& graph,
                   const traverse::WalkLog& log, std::size_t index, const WalkState& state) {
  const WalkStatement statement = state.event.statement;
  const traverse::WalkArc arc = traverse::ArcOf(graph, state.event);
  out.Write(kStatementWords.at(static_cast<std::size_t>(statement)).View());
  for (const graph::VertexValue value : {state.event.value, arc.tail, arc.head}) {
    out.WriteInt(value);
    out.Write("\t");
  }
  out.Write(traverse::FollowsTreeArc(state.event) ? "1\t" : "0\t");
  const auto writeValue = [&](graph::VertexValue value) { out.WriteInt(value); };
  if (traverse::IsDepthFirst(statement)) {
    WriteSpaced(out, state.stack, [&](const containers::VisitPair& pair) {
      out.WriteInt(pair.vertexValue);
      out.Write(",");
      out.WriteInt(graph.slots[pair.neighbourIndex].value);
    });
  } else {
    WriteSpaced(out, state.queue, writeValue);
  }
  out.Write("\t");
  WriteSpaced(out, state.order, writeValue);
  out.Write("\t");
  traverse::PrintReason(out, graph, log, index);
  out.Write("\t");
  traverse::PrintTraceLine(out, graph, state);
}

}  // namespace

std::string DigraphSteps(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                         const traverse::WalkLog& breadthFirst) {
  std::string steps;  // UTF-8 whatever the terminal's encoding
  console::Writer out(steps, console::Encoding::kUtf8);
  for (const traverse::WalkLog* log : {&depthFirst, &breadthFirst}) {
    std::size_t index = 0;
    traverse::ReplayWalk(
        *log, [&](const WalkState& state) { WriteStepLine(out, graph, *log, index++, state); });
  }
  out.Flush();
  return steps;
}

}  // namespace program
