// The sessions the grader runs students' programs on: whole dialogues ending with key 0, drawn
// from a seed so that a class is graded alike, built on the exercise generator. Always the cases
// the course itself lists; then key-2 digraphs of every size up to 20 vertices (self-loops,
// vertices without arcs, several components), key-1 networks (negative and zero weights), and
// sessions of several actions. Only well-formed input: numbers where numbers are asked for,
// vertex counts up to 20, known vertices. What the course leaves open is only in open sessions:
// a repeated arc, and input that ends without key 0 (at the menu, or inside an action). Or the
// teacher's own sessions, read from a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace grader {

enum class SessionKind : std::uint8_t {
  kGraded,  // only what the course defines; counted in the score
  kOpen,    // holds a repeated arc, or ends without key 0: the text is not compared, a run that
            // does not end is reported apart (and with --require-end counted)
};

struct GradingSession {
  std::string name;  // unique, usable as a file name ("course-4-vertices", "digraph-07", ...)
  SessionKind kind = SessionKind::kGraded;
  std::string input;  // the typed bytes, LF line ends, ending with the line "0" (open: maybe not)
};

inline constexpr std::uint32_t kDefaultGradingSeed = 2024;
inline constexpr std::int32_t kDefaultSessionCount = 40;

// `count` sessions for `seed`: the course's cases first (all of them, even when `count` is
// smaller), then about one in ten open sessions with a repeated arc and the rest graded ones
// drawn from the seed; where there are open ones, two more: input that ends at the menu and input
// that ends inside an action. The same seed and count give the same sessions on every platform.
std::vector<GradingSession> MakeGradingSessions(std::uint32_t seed, std::int32_t count);

// The kind of session `input` is, from what it types: open when one of its key-2 actions types an
// arc twice or it ends without key 0 (what the course leaves open), else graded. Every session
// MakeGradingSessions makes has the kind this gives.
SessionKind KindOfInput(std::string_view input);

// The teacher's own sessions: each NAME.in in `folder`, in order of name, open where it holds a
// repeated arc or ends without key 0. `refused` names the first file that cannot be one (the
// program complains of its input: a count above 20, an unknown vertex, not a number where one
// is asked for) and why; or the folder, when it cannot be read or holds no NAME.in.
struct ReadSessions {
  std::vector<GradingSession> sessions;
  std::string refused;  // a file or the folder; empty: all read
  std::string reason;
};
ReadSessions ReadGradingSessions(const std::filesystem::path& folder);

// "graded" or "open".
const char* SessionKindToken(SessionKind kind);

}  // namespace grader
