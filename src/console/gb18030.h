// Reading text in GB 18030, and GBK, its two-byte part (what Chinese Windows writes: code page
// 936): the whole chart, every two-byte code and every four-byte one, made at compile time
// (gb18030.cpp) from the cells that follow no rule (gb18030_chart.inc, made from the C library's
// iconv) and the rules the rest follows. Used wherever a student's output is shown; the program's
// own texts are encoded by encoding.h's shorter table of its own characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// One character read: its code point and how many bytes it took (1 for ASCII, 2 or 4); a
// `length` of 0 when the byte read starts no character (it is then no part of one).
struct Gb18030Character {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// The character at text[pos] (pos < text.size()). A lead byte whose next bytes do not complete a
// character starts none. O(1) for one and two bytes, O(log 212) for four.
Gb18030Character ReadGb18030(std::string_view text, std::size_t pos);

// The two-byte GBK code of `codePoint` (lead byte in the high half), or 0 when GBK has none (ASCII
// is written as itself and has none either). O(23,940): a search of the whole chart.
std::uint16_t GbkCodeOf(char32_t codePoint);

}  // namespace console
