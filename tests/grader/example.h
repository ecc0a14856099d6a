// What the grader's tests share: the course's 4-vertex example, and text edited as a student's
// output differs from the program's.
#pragma once

#include <string>
#include <string_view>

namespace grading_test {

inline constexpr std::string_view kExample = "2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n";

// `text` with every `from` replaced by `to`.
inline std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace grading_test
