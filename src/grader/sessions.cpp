#include "grader/sessions.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

#include "console/console.h"
#include "console/texts.h"
#include "grader/compare.h"
#include "program/exercise.h"
#include "program/menu.h"

namespace grader {

using program::Exercise;
using program::ExerciseArc;
using program::kHardestLevel;
using program::MakeExercise;
using program::SeededRandom;

namespace {

// A digraph to type after key 2 (arcs in typed order).
std::string DigraphAction(std::int32_t vertexCount, const std::vector<ExerciseArc>& arcs) {
  std::string text = "2\n" + std::to_string(vertexCount) + " " + std::to_string(arcs.size()) + "\n";
  for (const ExerciseArc& arc : arcs) {
    text += std::to_string(arc.tail) + " " + std::to_string(arc.head) + "\n";
  }
  return text;
}

struct Edge {
  std::int32_t a;
  std::int32_t b;
  std::int32_t weight;
};

std::string NetworkAction(std::int32_t vertexCount, const std::vector<Edge>& edges) {
  std::string text =
      "1\n" + std::to_string(vertexCount) + " " + std::to_string(edges.size()) + "\n";
  for (const Edge& edge : edges) {
    text += std::to_string(edge.a) + " " + std::to_string(edge.b) + " " +
            std::to_string(edge.weight) + "\n";
  }
  return text;
}

std::string Quit(std::string actions) {
  actions += "0\n";
  return actions;
}

// A random digraph of `vertexCount` vertices without repeated arcs: the vertices shuffled into
// up to three groups, each joined by arcs either way, a few arcs more within groups, sometimes a
// self-loop; the last vertices of the shuffle may stay without arcs.
std::vector<ExerciseArc> RandomArcs(SeededRandom& random, std::int32_t vertexCount) {
  std::vector<ExerciseArc> arcs;
  if (vertexCount == 0) {
    return arcs;
  }
  std::vector<std::int32_t> values;
  for (std::int32_t v = 1; v <= vertexCount; ++v) {
    values.push_back(v);
  }
  for (std::size_t i = values.size(); i > 1; --i) {
    std::swap(values[i - 1], values[random.Below(static_cast<std::uint32_t>(i))]);
  }
  const auto has = [&](std::int32_t tail, std::int32_t head) {
    return std::any_of(arcs.begin(), arcs.end(), [&](const ExerciseArc& arc) {
      return arc.tail == tail && arc.head == head;
    });
  };
  const auto isolated = static_cast<std::int32_t>(random.Below(vertexCount >= 4 ? 3 : 1));
  const std::int32_t joined = vertexCount - isolated;
  const auto groups = static_cast<std::int32_t>(1 + random.Below(joined >= 6 ? 3 : 1));
  for (std::int32_t i = 1; i < joined; ++i) {
    // Vertex i joins its group (i % groups) by an arc to or from an earlier member.
    const std::int32_t group = i % groups;
    if (i < groups) {
      continue;  // the first member of each group
    }
    const auto members = static_cast<std::uint32_t>((i - group) / groups);
    const std::int32_t earlier = group + groups * static_cast<std::int32_t>(random.Below(members));
    const std::int32_t a = values[static_cast<std::size_t>(earlier)];
    const std::int32_t b = values[static_cast<std::size_t>(i)];
    arcs.push_back(random.Below(2) == 0 ? ExerciseArc{a, b} : ExerciseArc{b, a});
  }
  const std::uint32_t extra = random.Below(static_cast<std::uint32_t>(joined) + 1);
  for (std::uint32_t k = 0; k < extra; ++k) {
    const auto i = static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(joined)));
    const auto j = static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(joined)));
    const std::int32_t tail = values[static_cast<std::size_t>(i)];
    const std::int32_t head = values[static_cast<std::size_t>(j)];
    if (i % groups == j % groups && i != j && !has(tail, head)) {
      arcs.push_back({tail, head});
    }
  }
  if (random.Below(3) == 0) {
    const std::int32_t v = values[random.Below(static_cast<std::uint32_t>(vertexCount))];
    if (!has(v, v)) {
      arcs.push_back({v, v});
    }
  }
  for (std::size_t i = arcs.size(); i > 1; --i) {
    std::swap(arcs[i - 1], arcs[random.Below(static_cast<std::uint32_t>(i))]);
  }
  return arcs;
}

// A random network: each pair of different vertices joined with some chance, weights from -9
// to 99 (zero included); sometimes an edge typed a second time the other way round with a new
// weight (the last one counts).
std::vector<Edge> RandomEdges(SeededRandom& random, std::int32_t vertexCount) {
  std::vector<Edge> edges;
  for (std::int32_t a = 1; a <= vertexCount; ++a) {
    for (std::int32_t b = a + 1; b <= vertexCount; ++b) {
      if (random.Below(4) == 0) {
        const auto weight = static_cast<std::int32_t>(random.Below(109)) - 9;
        edges.push_back(random.Below(2) == 0 ? Edge{a, b, weight} : Edge{b, a, weight});
      }
    }
  }
  if (!edges.empty() && random.Below(3) == 0) {
    const Edge again = edges[random.Below(static_cast<std::uint32_t>(edges.size()))];
    edges.push_back({again.b, again.a, 0});
  }
  for (std::size_t i = edges.size(); i > 1; --i) {
    std::swap(edges[i - 1], edges[random.Below(static_cast<std::uint32_t>(i))]);
  }
  return edges;
}

std::string Numbered(const char* prefix, std::int32_t number) {
  std::string digits = std::to_string(number);
  return prefix + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits;
}

// The course's own cases.
std::vector<GradingSession> CourseSessions() {
  std::vector<ExerciseArc> path;
  for (std::int32_t v = 1; v < 20; ++v) {
    path.push_back({v, v + 1});
  }
  const auto graded = [](std::string name, std::string input) {
    return GradingSession{std::move(name), SessionKind::kGraded, Quit(std::move(input))};
  };
  return {
      graded("course-4-vertices", DigraphAction(4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}})),
      graded("course-5-cycle", DigraphAction(5, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 1}})),
      graded("course-two-arcs", DigraphAction(4, {{2, 1}, {3, 4}})),
      graded("course-3-cycle", DigraphAction(3, {{1, 2}, {2, 3}, {3, 1}})),
      graded("course-self-loop", DigraphAction(3, {{1, 1}, {1, 2}, {2, 3}})),
      graded("course-no-arcs", DigraphAction(4, {})),
      graded("course-0-vertices", DigraphAction(0, {})),
      graded("course-20-path", DigraphAction(20, path)),
      graded("course-network", NetworkAction(3, {{1, 2, 5}, {2, 3, 7}})),
  };
}

}  // namespace

SessionKind KindOfInput(std::string_view input) {
  for (TypedDigraph& digraph : SessionDigraphs(input)) {
    // Sorted, a repeated arc lies beside its twin: O(A log A).
    std::sort(digraph.arcs.begin(), digraph.arcs.end());
    if (std::adjacent_find(digraph.arcs.begin(), digraph.arcs.end()) != digraph.arcs.end()) {
      return SessionKind::kOpen;
    }
  }
  return EndsWithKeyZero(input) ? SessionKind::kGraded : SessionKind::kOpen;
}

const char* SessionKindToken(SessionKind kind) {
  return kind == SessionKind::kOpen ? "open" : "graded";
}

std::vector<GradingSession> MakeGradingSessions(std::uint32_t seed, std::int32_t count) {
  std::vector<GradingSession> sessions = CourseSessions();
  SeededRandom random(seed);
  const auto drawn = std::max<std::int32_t>(count - static_cast<std::int32_t>(sessions.size()), 0);
  const std::int32_t open = drawn >= 10 ? drawn / 10 : 0;
  std::int32_t digraphs = 0;
  std::int32_t networks = 0;
  std::int32_t mixed = 0;
  for (std::int32_t k = 0; k < drawn - open; ++k) {
    // Two digraphs to one network and one session of several actions, sizes 1 to 20 in turn.
    const std::int32_t size = 1 + (k * 7 + static_cast<std::int32_t>(random.Below(3))) % 20;
    switch (k % 4) {
      case 0:
      case 1:
        sessions.push_back({Numbered("digraph-", ++digraphs), SessionKind::kGraded,
                            Quit(DigraphAction(size, RandomArcs(random, size)))});
        break;
      case 2:
        sessions.push_back({Numbered("network-", ++networks), SessionKind::kGraded,
                            Quit(NetworkAction(size, RandomEdges(random, size)))});
        break;
      default: {
        const auto small = static_cast<std::int32_t>(1 + random.Below(8));
        std::string input = DigraphAction(size, RandomArcs(random, size));
        input += NetworkAction(small, RandomEdges(random, small));
        input += DigraphAction(small, RandomArcs(random, small));
        sessions.push_back({Numbered("actions-", ++mixed), SessionKind::kGraded, Quit(input)});
        break;
      }
    }
  }
  for (std::int32_t k = 0; k < open; ++k) {
    // The hardest exercises: a repeated arc and a self-loop in two or three components.
    const Exercise exercise = MakeExercise({.level = kHardestLevel, .seed = random.Next()});
    sessions.push_back({Numbered("open-repeated-arc-", k + 1), SessionKind::kOpen,
                        Quit(DigraphAction(exercise.vertexCount, exercise.arcs))});
  }
  if (open > 0) {
    // The course's example, then the input ends at the menu; its first two arcs of four, then
    // the input ends.
    const std::vector<ExerciseArc> arcs = {{1, 2}, {1, 3}, {2, 4}, {3, 4}};
    sessions.push_back({"open-ends-at-menu", SessionKind::kOpen, DigraphAction(4, arcs)});
    std::string cut = DigraphAction(4, arcs);
    cut.resize(cut.find("2 4\n"));
    sessions.push_back({"open-ends-in-action", SessionKind::kOpen, cut});
  }
  return sessions;
}

namespace {

// The first line this program complains of `input` with (in UTF-8), or empty when it takes it: an
// input that ends inside an action is one it takes (an open session).
std::string Complaint(std::string_view input) {
  std::string out;
  std::string err;
  {
    console::Console console(input, console::Encoding::kUtf8, out, err);
    program::RunSession(console, {});
  }
  const std::string line = err.substr(0, err.find('\n'));
  const std::string_view ended =
      console::TextIn(console::Encoding::kUtf8, console::Text::kInputEnded);
  return err.empty() || err == ended ? std::string() : line;
}

}  // namespace

ReadSessions ReadGradingSessions(const std::filesystem::path& folder) {
  ReadSessions read;
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".in") {
      files.push_back(entry.path());
    }
  }
  if (error || files.empty()) {
    read.refused = folder.string();
    read.reason = error ? error.message() : "no NAME.in files";
    return read;
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::ifstream stream(file, std::ios::binary);
    std::string input{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    std::string complaint = !stream.is_open() || stream.bad()
                                ? std::make_error_code(std::errc::io_error).message()
                                : Complaint(input);
    if (!complaint.empty()) {
      read.refused = file.string();
      read.reason = std::move(complaint);
      read.sessions.clear();
      return read;
    }
    const SessionKind kind = KindOfInput(input);
    read.sessions.push_back({file.stem().string(), kind, std::move(input)});
  }
  return read;
}

}  // namespace grader
