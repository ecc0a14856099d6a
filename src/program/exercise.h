// Exercises for the walks: a small digraph drawn from a level and a seed, the same everywhere the
// program runs (g++, clang, MinGW, WebAssembly), for a student to type in after key 2 and walk
// on paper. A teacher hands one out as LEVEL-SEED, e.g. "2-48213";
// `graph-demo --exercise 2-48213` prints what to type.
//
// Levels:
//   1 (简单)  4 to 6 vertices, every one reachable from vertex 1 (so one weakly connected
//            component); no repeated arc, no self-loop.
//   2 (中等)  6 to 9 vertices, one weakly connected component; a repeated arc, a vertex with no
//            arcs out, or both.
//   3 (困难)  9 to 12 vertices in 2 or 3 weakly connected components of at least 2 vertices
//            each; a repeated arc and a self-loop.
// The arcs come in a random order, so that lists built newest first differ from the order typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/output.h"
#include "graph/vertex.h"

namespace program {

inline constexpr std::int32_t kEasiestLevel = 1;
inline constexpr std::int32_t kHardestLevel = 3;

// Which exercise: a level (kEasiestLevel to kHardestLevel) and a seed.
struct ExerciseId {
  std::int32_t level = kEasiestLevel;
  std::uint32_t seed = 0;
};

// Reads LEVEL-SEED: a level digit 1, 2 or 3, a '-', and the seed as ASCII decimal digits (no
// sign, leading zeros allowed) with a value below 2^32. Returns nullopt for anything else,
// the empty text included.
std::optional<ExerciseId> ParseExerciseId(std::string_view text);

// A small pseudo-random generator whose numbers depend on its seed alone, written out so that
// every compiler and standard library gives the same ones: SplitMix64 (Steele, Lea & Flood,
// "Fast splittable pseudorandom number generators", OOPSLA 2014), a 64-bit counter stepped by
// the odd constant nearest 2^64 / φ and mixed by two multiply-xorshift rounds. Any seed works,
// zero included.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  // The next 32-bit number: the high half of the next 64-bit output. O(1).
  std::uint32_t Next();

  // A number from 0 to bound - 1, every one equally likely: numbers from the top, incomplete
  // run of `bound` are drawn again. REQUIRES: bound > 0. O(1) expected.
  std::uint32_t Below(std::uint32_t bound);

 private:
  std::uint64_t state_;
};

struct ExerciseArc {
  graph::VertexValue tail;
  graph::VertexValue head;
};

// An exercise's input: vertices 1 to vertexCount and its arcs in the order to type them.
struct Exercise {
  std::int32_t vertexCount = 0;
  std::vector<ExerciseArc> arcs;
};

// The exercise `id` names. The same id gives the same exercise on every platform.
Exercise MakeExercise(ExerciseId id);

// Writes what to type after key 2: the counts line ("vertices arcs"), then one line per arc
// ("tail head"), ASCII digits and single spaces.
void PrintExercise(console::Writer& out, const Exercise& exercise);

// A small change of a digraph's input (--practise=change): two arcs of one tail typed in each
// other's place, so that its list holds them the other way round; or one arc more, typed last, so
// that it comes first in its tail's list.
struct ExerciseChange {
  bool swap = true;
  std::size_t first = 0;   // swap: the places, from 0, of the two arcs in the order typed
  std::size_t second = 0;  //   (first < second)
  ExerciseArc added{};     // not swap: the arc typed last
};

// `exercise` with `change` made. REQUIRES: a swap's places are those of two arcs of `exercise`.
Exercise Changed(const Exercise& exercise, const ExerciseChange& change);

// The changes --practise=change chooses among, in a fixed order: every swap of two arcs of one
// tail with different heads among the first kChangeArcs typed (by their places), then every arc
// between two different vertices that is not typed yet (by tail, then head).
// O(kChangeArcs² + V²·A) for A arcs and V vertices.
inline constexpr std::size_t kChangeArcs = 64;
std::vector<ExerciseChange> PossibleChanges(const Exercise& exercise);

// The seed of the change chosen for `exercise`: a hash (64-bit FNV-1a) of its vertex count and
// its arcs in order, so that the same input gets the same change everywhere, an exercise's (and
// so its LEVEL-SEED's) included, without touching the exercise's own sequence of numbers. O(A).
std::uint64_t ChangeSeed(const Exercise& exercise);

}  // namespace program
