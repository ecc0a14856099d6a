// Reading what a student's program printed, whatever its encoding: the bytes detected as UTF-8
// (with or without a byte-order mark) or GBK and decoded to UTF-8, which everything the grader
// shows is written in; and UTF-8 written back for a terminal that wants GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace grader {

// What stands for a byte that is no part of a character.
inline constexpr char32_t kReplacement = 0xfffd;

// Reads one UTF-8 character at text[pos] and steps past it; an invalid byte is read alone as
// kReplacement, and `valid` is then set to false.
char32_t NextUtf8(std::string_view text, std::size_t& pos, bool& valid);

// How a program's output is read: UTF-8 after a byte-order mark, UTF-8, or GBK.
enum class Decoder : std::uint8_t { kUtf8Bom, kUtf8, kGbk };

// The decoder for `bytes`: a leading byte-order mark says UTF-8; else valid UTF-8 is UTF-8; else
// GBK.
Decoder DetectDecoder(std::string_view bytes);

// `bytes` decoded to UTF-8 by `decoder` (a byte-order mark dropped): GBK as the whole of GB 18030
// (console/gb18030.h); a byte that is no part of a character is shown as its value, "<C0>".
std::string Decode(std::string_view bytes, Decoder decoder);

// `bytes` decoded to UTF-8 by the decoder they call for (DetectDecoder).
std::string DecodeOutput(std::string_view bytes);

// `utf8` in GBK for a terminal that wants it; a character GBK lacks becomes '?'.
std::string EncodeForTerminal(std::string_view utf8, console::Encoding encoding);

}  // namespace grader
