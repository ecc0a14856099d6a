// The grader's lists of names, each written once, here: the verdicts a session can get, the walk
// mistakes a diagnosis can name and the parts of the dialogue a difference can lie in. Each entry
// gives its enumerator, its token (what the command line, the CSV, the JSON and the page read)
// and the name of its sentence in the text table (console/texts.h, where the Chinese lives). The
// enums, the token tables, the sentence tables and the counts are all made from these lists, so
// that no entry can be missing from one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/texts.h"

// clang-format off
#define GRAPH_DEMO_VERDICTS(VERDICT) \
  /* The comparison's layers, from the strictest: the first that matches is the verdict. */ \
  VERDICT(kExact, "exact", kGradeVerdictExact) \
  VERDICT(kLineEnds, "line-ends", kGradeVerdictLineEnds) \
  VERDICT(kEncoding, "encoding", kGradeVerdictEncoding) \
  VERDICT(kSpacing, "spacing", kGradeVerdictSpacing) \
  VERDICT(kOrders, "orders", kGradeVerdictOrders) \
  VERDICT(kDifferent, "different", kGradeVerdictDifferent) \
  /* A run that did not end by itself, as the runner saw it. */ \
  VERDICT(kTimeout, "timeout", kGradeVerdictTimeout) \
  VERDICT(kCrash, "crash", kGradeVerdictCrash) \
  VERDICT(kOutputLimit, "output-limit", kGradeVerdictOutputLimit) \
  /* A program that does not exist, is no regular file or may not be run: nothing ran. */ \
  VERDICT(kNotRunnable, "not-runnable", kGradeVerdictNotRunnable)

#define GRAPH_DEMO_WALK_MISTAKES(MISTAKE) \
  /* Each vertex's neighbours taken in ascending value, not in list order. */ \
  MISTAKE(kAscending, "ascending", kGradeMistakeAscending) \
  /* The lists kept in the order the arcs were typed (appended, not inserted at the front). */ \
  MISTAKE(kTypedOrder, "typed-order", kGradeMistakeTypedOrder) \
  /* Depth first: pop a vertex, skip it if visited, else visit it and push all its unvisited */ \
  /* neighbours in list order (breadth first is the program's). */ \
  MISTAKE(kPopMarking, "pop-marking", kGradeMistakePopMarking) \
  /* Both walks from vertex 1 only, never started again at an unvisited vertex. */ \
  MISTAKE(kNoRestart, "no-restart", kGradeMistakeNoRestart)

#define GRAPH_DEMO_DIALOGUE_PARTS(PART) \
  /* From the start to the menu: the title and the author's class and name. */ \
  PART(kBanner, "banner", kGradePartBanner) \
  PART(kMenu, "menu", kGradePartMenu) \
  /* Key 1 from its heading on: the prompts and the matrix. */ \
  PART(kMatrix, "matrix", kGradePartMatrix) \
  /* Key 2 from its heading on: the prompts and the lists. */ \
  PART(kLists, "lists", kGradePartLists) \
  /* A walk's heading and its order. */ \
  PART(kDepthFirst, "depth-first", kGradePartDepthFirst) \
  PART(kBreadthFirst, "breadth-first", kGradePartBreadthFirst) \
  PART(kFarewell, "farewell", kGradePartFarewell)
// clang-format on

namespace grader {

#define GRAPH_DEMO_ENUMERATOR(name, token, text) name,
#define GRAPH_DEMO_TOKEN(name, token, text) std::string_view(token),
#define GRAPH_DEMO_SENTENCE(name, token, text) console::Text::text,

enum class Verdict : std::uint8_t { GRAPH_DEMO_VERDICTS(GRAPH_DEMO_ENUMERATOR) };
inline constexpr std::array kVerdictTokens = {GRAPH_DEMO_VERDICTS(GRAPH_DEMO_TOKEN)};
inline constexpr std::array kVerdictSentences = {GRAPH_DEMO_VERDICTS(GRAPH_DEMO_SENTENCE)};
inline constexpr std::size_t kVerdictCount = kVerdictTokens.size();

enum class WalkMistake : std::uint8_t { GRAPH_DEMO_WALK_MISTAKES(GRAPH_DEMO_ENUMERATOR) };
inline constexpr std::array kWalkMistakeTokens = {GRAPH_DEMO_WALK_MISTAKES(GRAPH_DEMO_TOKEN)};
inline constexpr std::array kWalkMistakeSentences = {GRAPH_DEMO_WALK_MISTAKES(GRAPH_DEMO_SENTENCE)};

enum class DialoguePart : std::uint8_t { GRAPH_DEMO_DIALOGUE_PARTS(GRAPH_DEMO_ENUMERATOR) };
inline constexpr std::array kDialoguePartTokens = {GRAPH_DEMO_DIALOGUE_PARTS(GRAPH_DEMO_TOKEN)};
inline constexpr std::array kDialoguePartSentences = {
    GRAPH_DEMO_DIALOGUE_PARTS(GRAPH_DEMO_SENTENCE)};

#undef GRAPH_DEMO_ENUMERATOR
#undef GRAPH_DEMO_TOKEN
#undef GRAPH_DEMO_SENTENCE

// Every walk mistake, in the list's order.
inline constexpr auto kWalkMistakes = [] {
  std::array<WalkMistake, kWalkMistakeTokens.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) {
    all.at(i) = static_cast<WalkMistake>(i);
  }
  return all;
}();

// The verdict's token ("exact", "line-ends", ... "output-limit") and its sentence in Chinese.
constexpr std::string_view VerdictToken(Verdict verdict) {
  return kVerdictTokens.at(static_cast<std::size_t>(verdict));
}
constexpr console::Text VerdictSentence(Verdict verdict) {
  return kVerdictSentences.at(static_cast<std::size_t>(verdict));
}

// The mistake's token ("ascending", "typed-order", "pop-marking", "no-restart") and the sentence
// that says what the student did.
constexpr std::string_view WalkMistakeToken(WalkMistake mistake) {
  return kWalkMistakeTokens.at(static_cast<std::size_t>(mistake));
}
constexpr console::Text WalkMistakeSentence(WalkMistake mistake) {
  return kWalkMistakeSentences.at(static_cast<std::size_t>(mistake));
}

// The part's token ("banner", "menu", ... "farewell") and its name in Chinese.
constexpr std::string_view DialoguePartToken(DialoguePart part) {
  return kDialoguePartTokens.at(static_cast<std::size_t>(part));
}
constexpr console::Text DialoguePartSentence(DialoguePart part) {
  return kDialoguePartSentences.at(static_cast<std::size_t>(part));
}

// The verdict a token names; nullopt for anything else.
constexpr std::optional<Verdict> ParseVerdict(std::string_view token) {
  for (std::size_t i = 0; i < kVerdictTokens.size(); ++i) {
    if (kVerdictTokens.at(i) == token) {
      return static_cast<Verdict>(i);
    }
  }
  return std::nullopt;
}

// Whether `verdict` passes when `accept` is the most forgiving layer that counts: the comparison
// layers up to `accept`; a run that did not finish, or never started, never passes.
constexpr bool Passes(Verdict verdict, Verdict accept) {
  return verdict <= accept && verdict <= Verdict::kOrders;
}

// Whether the run did not end by itself (it was stopped at a limit).
constexpr bool NotEnded(Verdict verdict) {
  return verdict == Verdict::kTimeout || verdict == Verdict::kOutputLimit;
}

// Whether the run ended abnormally or was stopped: no comparison layer applies.
constexpr bool Stopped(Verdict verdict) {
  return NotEnded(verdict) || verdict == Verdict::kCrash;
}

// The layer `--accept` takes when it is not given, which the page's self-check also judges by.
inline constexpr Verdict kDefaultAccept = Verdict::kEncoding;

}  // namespace grader
