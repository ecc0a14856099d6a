// The sessions the grader runs students' programs on: whole dialogues ending with key 0, drawn
// from a seed so that a class is graded alike, built on the exercise generator. Always the cases
// the course itself lists; then key-2 digraphs of every size up to 20 vertices (self-loops,
// vertices without arcs, several components), key-1 networks (negative and zero weights), and
// sessions of several actions. Only well-formed input: numbers where numbers are asked for,
// vertex counts up to 20, known vertices; the one thing the course leaves open that a session
// may hold is a repeated arc, and only in an open session.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grader {

enum class SessionKind : std::uint8_t {
  kGraded,  // only what the course defines; counted in the score
  kOpen,    // holds a repeated arc; run and reported, never counted
};

struct GradingSession {
  std::string name;  // unique, usable as a file name ("course-4-vertices", "digraph-07", ...)
  SessionKind kind = SessionKind::kGraded;
  std::string input;  // the typed bytes, LF line ends, ending with the line "0"
};

inline constexpr std::uint32_t kDefaultGradingSeed = 2024;
inline constexpr std::int32_t kDefaultSessionCount = 40;

// `count` sessions for `seed`: the course's cases first (all of them, even when `count` is
// smaller), then about one in ten open sessions and the rest graded ones drawn from the seed.
// The same seed and count give the same sessions on every platform.
std::vector<GradingSession> MakeGradingSessions(std::uint32_t seed, std::int32_t count);

// The kind of session `input` is, from what it types: open when one of its key-2 actions types an
// arc twice (what the course leaves open), else graded. Every session MakeGradingSessions makes
// has the kind this gives.
SessionKind KindOfInput(std::string_view input);

// "graded" or "open".
const char* SessionKindToken(SessionKind kind);

}  // namespace grader
