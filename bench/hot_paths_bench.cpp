// Micro-benchmarks of the paths every byte of a large session goes through.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/texts.h"
#include "graph/list_digraph.h"
#include "graph/step_memo.h"
#include "program/menu.h"

namespace {

// Numbers shaped like a session's: lines of two vertex values (1 to 20) and a weight (-999 to
// 9999), in an order the branch predictor cannot learn.
std::string Numbers(int count) {
  std::mt19937 random(42);
  std::string text;
  for (int i = 0; i < count; ++i) {
    const bool weight = i % 3 == 2;
    const auto value =
        weight ? static_cast<int>(random() % 11000) - 1000 : static_cast<int>(random() % 20) + 1;
    text += std::to_string(value) + (weight ? "\n" : " ");
  }
  return text;
}

void ReadNumbers(benchmark::State& state) {
  const std::string text = Numbers(100000);
  for (auto _ : state) {
    console::Reader reader{std::string_view(text)};
    std::int64_t sum = 0;
    for (console::NumberRead read = reader.ReadNumber();
         read.status == console::NumberStatus::kNumber; read = reader.ReadNumber()) {
      sum += read.value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadNumbers);

// Matrix cells as a network prints them: no-edge cells and weights from -999 to 9999, mixed.
void FormatMatrixCells(benchmark::State& state) {
  std::mt19937 random(9);
  std::vector<std::int32_t> cells(2000);
  for (std::int32_t& cell : cells) {
    cell = random() % 2 == 0 ? 888 : static_cast<std::int32_t>(random() % 11000) - 1000;
  }
  std::string sink;
  console::Writer writer(sink, console::Encoding::kGbk);
  for (auto _ : state) {
    for (const std::int32_t cell : cells) {
      console::Say<console::Text::kColumn>(writer, {cell});
    }
    writer.Flush();
    sink.clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(FormatMatrixCells);

// Arc lines of a 20-vertex digraph, heads in no order.
void FormatArcLines(benchmark::State& state) {
  std::mt19937 random(10);
  std::vector<std::int32_t> heads(400);
  for (std::int32_t& head : heads) {
    head = static_cast<std::int32_t>(random() % 20) + 1;
  }
  std::string sink;
  console::Writer writer(sink, console::Encoding::kUtf8);
  for (auto _ : state) {
    for (std::size_t arc = 0; arc < heads.size(); ++arc) {
      console::Say<console::Text::kArcLine>(writer,
                                            {static_cast<std::int32_t>(arc / 20 + 1), heads[arc]});
    }
    writer.Flush();
    sink.clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * heads.size()));
}
BENCHMARK(FormatArcLines);

// Builds a digraph from its counts-and-arcs text, discarding the dialogue.
void Build(graph::ListDigraph& g, const std::string& input) {
  std::string out;
  std::string err;
  console::Console console(input, console::Encoding::kUtf8, out, err);
  if (!graph::BuildListDigraph(console, g)) {
    std::abort();
  }
}

// Finds vertices by value in a 20-vertex digraph, in an order the branch predictor cannot learn,
// as the builders and the neighbour queries do for every edge, arc and step.
void FindVertices(benchmark::State& state) {
  graph::ListDigraph g;
  Build(g, "20 0\n");
  std::mt19937 random(3);
  std::vector<graph::VertexValue> values(4096);
  for (graph::VertexValue& value : values) {
    value = static_cast<graph::VertexValue>(random() % 21) + 1;  // 21 is no vertex
  }
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (const graph::VertexValue value : values) {
      sum += graph::FindListVertex(g, value);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(FindVertices);

// Steps through v's list from its first neighbour to its end, as the walks do.
void StepThroughList(const graph::ListDigraph& g, graph::VertexValue v) {
  for (graph::VertexIndex w = graph::FirstNeighbour(g, v); w >= 0;
       w = graph::NextNeighbour(g, v, graph::VertexValueAt(g, w))) {
    benchmark::DoNotOptimize(w);
  }
}

// The same steps, going on from where the previous step stopped, as the walks do.
void StepThroughListWithMemo(const graph::ListDigraph& g, graph::VertexValue v,
                             graph::StepMemo& memo) {
  for (graph::VertexIndex w = graph::FirstNeighbour(g, v); w >= 0;
       w = graph::NextNeighbour(g, v, graph::VertexValueAt(g, w), memo)) {
    benchmark::DoNotOptimize(w);
  }
}

// A complete 20-vertex digraph: every list holds all 20 heads.
std::string CompleteDigraph() {
  std::string input = "20 400\n";
  for (int t = 1; t <= 20; ++t) {
    for (int h = 1; h <= 20; ++h) {
      input += std::to_string(t) + " " + std::to_string(h) + "\n";
    }
  }
  return input;
}

// Steps through every neighbour of every vertex of a complete 20-vertex digraph, each step
// walking its list from the front (StepNeighboursComplete) or going on from where the previous
// one stopped (StepNeighboursCompleteWithMemo).
void StepNeighboursComplete(benchmark::State& state) {
  graph::ListDigraph g;
  Build(g, CompleteDigraph());
  for (auto _ : state) {
    for (graph::VertexValue v = 1; v <= 20; ++v) {
      StepThroughList(g, v);
    }
  }
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(StepNeighboursComplete);

void StepNeighboursCompleteWithMemo(benchmark::State& state) {
  graph::ListDigraph g;
  Build(g, CompleteDigraph());
  for (auto _ : state) {
    graph::StepMemo memo;
    for (graph::VertexValue v = 1; v <= 20; ++v) {
      StepThroughListWithMemo(g, v, memo);
    }
  }
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(StepNeighboursCompleteWithMemo);

// Steps through one list of 100,000 arcs that repeat 19 heads: each distinct neighbour once.
void StepNeighboursRepeated(benchmark::State& state) {
  std::string input = "20 100000\n";
  for (int a = 0; a < 100000; ++a) {
    input += "1 " + std::to_string(a % 19 + 1) + "\n";
  }
  graph::ListDigraph g;
  Build(g, input);
  for (auto _ : state) {
    StepThroughList(g, 1);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(StepNeighboursRepeated);

// A whole in-memory session: one key 2 action on a 20-vertex graph with 300 arcs.
void DigraphSession(benchmark::State& state) {
  std::string input = "2\n20 300\n";
  for (int a = 0; a < 300; ++a) {
    input += std::to_string(a % 20 + 1) + " " + std::to_string((a * 7) % 20 + 1) + "\n";
  }
  input += "0\n";
  for (auto _ : state) {
    std::string out;
    std::string err;
    console::Console console(input, console::Encoding::kGbk, out, err);
    benchmark::DoNotOptimize(program::RunSession(console));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(DigraphSession);

}  // namespace

BENCHMARK_MAIN();
