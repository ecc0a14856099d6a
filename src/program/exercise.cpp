#include "program/exercise.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

#include "console/texts.h"

namespace program {

using graph::VertexValue;

namespace {

// How a group's joining arcs point.
enum class Joining : std::uint8_t {
  kAwayFromFirst,  // every vertex of the group reachable from its first one
  kEitherWay,      // each arc one way or the other, none out of the group's sink
};

// No vertex is kept free of arcs out.
constexpr VertexValue kNoSink = 0;

bool HasArc(const std::vector<ExerciseArc>& arcs, VertexValue tail, VertexValue head) {
  for (const ExerciseArc& arc : arcs) {
    if (arc.tail == tail && arc.head == head) {
      return true;
    }
  }
  return false;
}

// Puts `items` in a random order (Fisher and Yates).
template <typename Item>
void Shuffle(SeededRandom& random, std::vector<Item>& items) {
  for (std::size_t i = items.size(); i > 1; --i) {
    const std::size_t j = random.Below(static_cast<std::uint32_t>(i));
    std::swap(items[i - 1], items[j]);
  }
}

// The values first to last, in a random order.
std::vector<VertexValue> ShuffledValues(SeededRandom& random, VertexValue first, VertexValue last) {
  std::vector<VertexValue> values;
  for (VertexValue v = first; v <= last; ++v) {
    values.push_back(v);
  }
  Shuffle(random, values);
  return values;
}

// Joins the vertices of `group` into one weakly connected component by a random tree: each
// vertex after the first gets one arc to or from a vertex before it.
void JoinGroup(SeededRandom& random, const std::vector<VertexValue>& group, Joining joining,
               VertexValue sink, std::vector<ExerciseArc>& arcs) {
  for (std::size_t i = 1; i < group.size(); ++i) {
    const VertexValue earlier = group[random.Below(static_cast<std::uint32_t>(i))];
    const VertexValue v = group[i];
    bool fromEarlier = true;
    if (joining == Joining::kEitherWay) {
      fromEarlier = v == sink || (earlier != sink && random.Below(2) == 0);
    }
    arcs.push_back(fromEarlier ? ExerciseArc{earlier, v} : ExerciseArc{v, earlier});
  }
}

// Adds up to `count` arcs between two different vertices of `group` that have no arc yet, none
// out of `sink`.
void AddArcsWithin(SeededRandom& random, const std::vector<VertexValue>& group, std::uint32_t count,
                   VertexValue sink, std::vector<ExerciseArc>& arcs) {
  for (std::uint32_t added = 0; added < count; ++added) {
    std::vector<ExerciseArc> candidates;
    for (const VertexValue tail : group) {
      for (const VertexValue head : group) {
        if (tail != head && tail != sink && !HasArc(arcs, tail, head)) {
          candidates.push_back({tail, head});
        }
      }
    }
    if (candidates.empty()) {
      return;
    }
    arcs.push_back(candidates[random.Below(static_cast<std::uint32_t>(candidates.size()))]);
  }
}

// Types one of the arcs a second time.
void RepeatAnArc(SeededRandom& random, std::vector<ExerciseArc>& arcs) {
  arcs.push_back(arcs[random.Below(static_cast<std::uint32_t>(arcs.size()))]);
}

// Level 1: a tree away from vertex 1, and 1 to 3 arcs more.
void MakeEasy(SeededRandom& random, Exercise& exercise) {
  exercise.vertexCount = 4 + static_cast<std::int32_t>(random.Below(3));
  std::vector<VertexValue> group = ShuffledValues(random, 2, exercise.vertexCount);
  group.insert(group.begin(), 1);
  JoinGroup(random, group, Joining::kAwayFromFirst, kNoSink, exercise.arcs);
  AddArcsWithin(random, group, 1 + random.Below(3), kNoSink, exercise.arcs);
}

// Level 2: a tree of arcs either way and 2 to 4 arcs more; then a repeated arc, a vertex
// without arcs out, or both.
void MakeMedium(SeededRandom& random, Exercise& exercise) {
  exercise.vertexCount = 6 + static_cast<std::int32_t>(random.Below(4));
  const std::uint32_t kind = random.Below(3);  // 0: a repeat, 1: a sink, 2: both
  const std::vector<VertexValue> group = ShuffledValues(random, 1, exercise.vertexCount);
  const VertexValue sink =
      kind == 0 ? kNoSink : 1 + static_cast<VertexValue>(random.Below(exercise.vertexCount));
  JoinGroup(random, group, Joining::kEitherWay, sink, exercise.arcs);
  AddArcsWithin(random, group, 2 + random.Below(3), sink, exercise.arcs);
  if (kind != 1) {
    RepeatAnArc(random, exercise.arcs);
  }
}

// Level 3: 2 or 3 groups of at least 2 vertices, each a tree of arcs either way with up to 2
// arcs more; then a repeated arc and a self-loop.
void MakeHard(SeededRandom& random, Exercise& exercise) {
  exercise.vertexCount = 9 + static_cast<std::int32_t>(random.Below(4));
  const std::uint32_t groupCount = 2 + random.Below(2);
  std::vector<std::int32_t> sizes(groupCount, 2);
  for (std::int32_t v = 2 * static_cast<std::int32_t>(groupCount); v < exercise.vertexCount; ++v) {
    ++sizes[random.Below(groupCount)];
  }
  const std::vector<VertexValue> values = ShuffledValues(random, 1, exercise.vertexCount);
  auto next = values.begin();
  for (const std::int32_t size : sizes) {
    const std::vector<VertexValue> group(next, next + size);
    next += size;
    JoinGroup(random, group, Joining::kEitherWay, kNoSink, exercise.arcs);
    AddArcsWithin(random, group, random.Below(3), kNoSink, exercise.arcs);
  }
  RepeatAnArc(random, exercise.arcs);
  const auto loop = 1 + static_cast<VertexValue>(random.Below(exercise.vertexCount));
  exercise.arcs.push_back({loop, loop});
}

}  // namespace

std::optional<ExerciseId> ParseExerciseId(std::string_view text) {
  if (text.size() < 3 || text[0] < '0' + kEasiestLevel || text[0] > '0' + kHardestLevel ||
      text[1] != '-') {
    return std::nullopt;
  }
  const std::string_view digits = text.substr(2);
  std::uint32_t seed = 0;
  // from_chars takes no sign for an unsigned number and says when it does not fit.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return ExerciseId{.level = text[0] - '0', .seed = seed};
}

std::uint32_t SeededRandom::Next() {
  state_ += 0x9E3779B97F4A7C15U;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
  z ^= z >> 31U;
  return static_cast<std::uint32_t>(z >> 32U);
}

std::uint32_t SeededRandom::Below(std::uint32_t bound) {
  constexpr std::uint64_t kRange = std::uint64_t{1} << 32U;
  const std::uint64_t limit = kRange - kRange % bound;  // whole runs of `bound` numbers
  for (;;) {
    const std::uint64_t number = Next();
    if (number < limit) {
      return static_cast<std::uint32_t>(number % bound);
    }
  }
}

Exercise MakeExercise(ExerciseId id) {
  // Each level has a sequence of its own for the same seed.
  SeededRandom random((std::uint64_t{static_cast<std::uint32_t>(id.level)} << 32U) | id.seed);
  Exercise exercise;
  if (id.level <= kEasiestLevel) {
    MakeEasy(random, exercise);
  } else if (id.level < kHardestLevel) {
    MakeMedium(random, exercise);
  } else {
    MakeHard(random, exercise);
  }
  Shuffle(random, exercise.arcs);
  return exercise;
}

void PrintExercise(console::Writer& out, const Exercise& exercise) {
  const auto arcCount = static_cast<std::int32_t>(exercise.arcs.size());
  console::Say<console::Text::kExerciseLine>(out, {exercise.vertexCount, arcCount});
  for (const ExerciseArc& arc : exercise.arcs) {
    console::Say<console::Text::kExerciseLine>(out, {arc.tail, arc.head});
  }
}

Exercise Changed(const Exercise& exercise, const ExerciseChange& change) {
  Exercise changed = exercise;
  if (change.swap) {
    std::swap(changed.arcs.at(change.first), changed.arcs.at(change.second));
  } else {
    changed.arcs.push_back(change.added);
  }
  return changed;
}

std::vector<ExerciseChange> PossibleChanges(const Exercise& exercise) {
  std::vector<ExerciseChange> changes;
  const std::vector<ExerciseArc>& arcs = exercise.arcs;
  const std::size_t swappable = std::min(arcs.size(), kChangeArcs);
  for (std::size_t i = 0; i < swappable; ++i) {
    for (std::size_t j = i + 1; j < swappable; ++j) {
      if (arcs[i].tail == arcs[j].tail && arcs[i].head != arcs[j].head) {
        changes.push_back({.swap = true, .first = i, .second = j, .added = {}});
      }
    }
  }
  for (VertexValue tail = 1; tail <= exercise.vertexCount; ++tail) {
    for (VertexValue head = 1; head <= exercise.vertexCount; ++head) {
      if (tail != head && !HasArc(arcs, tail, head)) {
        changes.push_back({.swap = false, .first = 0, .second = 0, .added = {tail, head}});
      }
    }
  }
  return changes;
}

std::uint64_t ChangeSeed(const Exercise& exercise) {
  constexpr std::uint64_t kOffset = 0xCBF29CE484222325U;
  constexpr std::uint64_t kPrime = 0x100000001B3U;
  std::uint64_t hash = kOffset;
  const auto add = [&](std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int byte = 0; byte < 4; ++byte, bits >>= 8U) {
      hash = (hash ^ (bits & 0xFFU)) * kPrime;
    }
  };
  add(exercise.vertexCount);
  for (const ExerciseArc& arc : exercise.arcs) {
    add(arc.tail);
    add(arc.head);
  }
  return hash;
}

}  // namespace program
