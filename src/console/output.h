// Buffered text output to a standard stream or to a string.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "console/encoding.h"
#include "console/platform.h"

namespace console {

// A text with up to four numbers in it, split at compile time where the numbers go: the literal
// pieces before, between and after them, and each number's field width. A text may instead hold
// words ("%s"), which are put in when it is written (Writer::WriteWords).
struct CompiledText {
  static constexpr int kMaxNumbers = 4;
  // The widest field a text may ask for.
  static constexpr int kMaxWidth = 20;

  std::string_view pattern;  // the text as written
  std::array<std::string_view, kMaxNumbers + 1> pieces{};
  std::array<std::int8_t, kMaxNumbers> widths{};
  std::size_t numbers = 0;
  std::size_t words = 0;         // how many "%s" the text holds; then it has no numbers
  std::size_t literalBytes = 0;  // the pieces' total size
};

// Splits `pattern` at each "%d" or "%Nd" (N a width up to kMaxWidth). Meant for constant
// evaluation: any other use of '%', more than kMaxNumbers numbers, or numbers and words in one
// text stop the build.
constexpr CompiledText CompileText(std::string_view pattern) {
  CompiledText text{.pattern = pattern};
  for (std::size_t at = pattern.find("%s"); at != std::string_view::npos;
       at = pattern.find("%s", at + 2)) {
    ++text.words;
  }
  if (text.words > 0) {
    if (pattern.find("%d") != std::string_view::npos) {
      throw "a text may hold numbers or words, not both";
    }
    text.pieces[0] = pattern;
    text.literalBytes = pattern.size();
    return text;
  }
  std::size_t pieceStart = 0;
  std::size_t at = 0;
  while ((at = pattern.find('%', at)) != std::string_view::npos) {
    text.pieces.at(text.numbers) = pattern.substr(pieceStart, at - pieceStart);
    int width = 0;
    for (++at; at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9'; ++at) {
      width = width * 10 + (pattern[at] - '0');
    }
    if (at == pattern.size() || pattern[at] != 'd' || width > CompiledText::kMaxWidth) {
      throw "a text may hold only %d and %Nd conversions";
    }
    text.widths.at(text.numbers++) = static_cast<std::int8_t>(width);
    pieceStart = ++at;
  }
  text.pieces.at(text.numbers) = pattern.substr(pieceStart);
  for (std::string_view piece : text.pieces) {
    text.literalBytes += piece.size();
  }
  return text;
}

class Writer {
 public:
  // Writes to the process's standard output or standard error.
  Writer(platform::Stream stream, Encoding encoding);
  // Appends everything written to `target`.
  Writer(std::string& target, Encoding encoding);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { Flush(); }

  // The encoding the caller's texts must be in; the writer itself does not convert.
  Encoding encoding() const { return encoding_; }

  void Write(std::string_view bytes) {
    if (bytes.size() > kBufferSize - used_) {
      WriteSlow(bytes);
      return;
    }
    bytes.copy(buffer_.get() + used_, bytes.size());
    used_ += bytes.size();
  }

  // Writes `value` in decimal, right-aligned in a field of `width` characters (wider values
  // take more room), as printf's "%*d" does.
  void WriteInt(std::int32_t value, int width = 0);

  // Writes the fixed text kTable[kIndex] (a table of CompiledText) with `args` in place of its
  // numbers; the path of every fixed text. Its pieces are copied and its numbers formatted by
  // code made for it when the program is built: for speed only, 1.6 to 2 times as fast as
  // WriteFormatted (hot-paths-bench FormatMatrixCells, FormatArcLines).
  template <const auto& kTable, std::size_t kIndex>
  void WriteText(std::span<const std::int32_t> args) {
    static constexpr const CompiledText& kText = kTable[kIndex];
    constexpr std::size_t kWorstCase = kText.literalBytes + kText.numbers * kMaxConversionBytes;
    if (kWorstCase > kBufferSize - used_ || args.size() < kText.numbers) {
      WriteFormatted(kText.pattern, args);
      return;
    }
    char* out = buffer_.get() + used_;
    out = AppendFixed<kText.pieces[0].size()>(out, kText.pieces[0].data());
    [&]<std::size_t... kNumber>(std::index_sequence<kNumber...>) {
      ((out = FormatInt(out, args[kNumber], kText.widths[kNumber]),
        out = AppendFixed<kText.pieces[kNumber + 1].size()>(out, kText.pieces[kNumber + 1].data())),
       ...);
    }
    (std::make_index_sequence<kText.numbers>{});
    used_ = static_cast<std::size_t>(out - buffer_.get());
  }

  // Writes `pattern`, replacing each "%d" or "%Nd" (N a width of one digit or more) by the next
  // of `args`. Extra arguments are ignored; a conversion without an argument is written as is.
  void WriteFormatted(std::string_view pattern, std::span<const std::int32_t> args);

  // Writes `pattern`, replacing each "%s" by the next of `words`; a "%s" without a word is
  // written as is.
  void WriteWords(std::string_view pattern, std::span<const std::string_view> words);

  // Hands everything buffered to the stream or the string. When standard output cannot take it,
  // the process ends (EndForLostOutput).
  void Flush();

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16U;
  // Room one number may take in the buffer: the widest field, or a sign and ten digits.
  static constexpr std::size_t kMaxConversionBytes = 32;
  static_assert(kMaxConversionBytes >= CompiledText::kMaxWidth + 11);

  template <std::size_t kSize>
  static char* AppendFixed(char* out, const char* from) {
    std::memcpy(out, from, kSize);
    return out + kSize;
  }

  // Writes `value` right-aligned in `width` columns (0 <= width <= CompiledText::kMaxWidth)
  // at `out`, which has room for kMaxConversionBytes, and returns the end.
  static char* FormatInt(char* out, std::int32_t value, int width) {
    // The magnitude is taken unsigned so that the most negative value has one too.
    const bool negative = value < 0;
    std::uint32_t magnitude =
        negative ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int digits = 1 + (magnitude >= 10U) + (magnitude >= 100U) + (magnitude >= 1000U) +
                       (magnitude >= 10000U) + (magnitude >= 100000U) + (magnitude >= 1000000U) +
                       (magnitude >= 10000000U) + (magnitude >= 100000000U) +
                       (magnitude >= 1000000000U);
    const int length = digits + (negative ? 1 : 0);
    // The padding is written whole and the number over its end.
    std::memset(out, ' ', CompiledText::kMaxWidth);
    out += std::max(width - length, 0);
    *out = '-';
    out += negative ? 1 : 0;
    char* const end = out + digits;
    char* digit = end;
    while (magnitude >= 100U) {
      digit -= 2;
      std::memcpy(digit, &kDigitPairs[std::size_t{magnitude % 100U} * 2], 2);
      magnitude /= 100U;
    }
    if (magnitude >= 10U) {
      std::memcpy(digit - 2, &kDigitPairs[std::size_t{magnitude} * 2], 2);
    } else {
      digit[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
  }

  // "00", "01", ... "99".
  static constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
      pairs.at(2 * i) = static_cast<char>('0' + i / 10);
      pairs.at(2 * i + 1) = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();

  void WriteSlow(std::string_view bytes);
  void WriteFormattedSlow(std::string_view pattern, std::span<const std::int32_t> args);

  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string* target_ = nullptr;  // null: the stream below
  platform::Stream stream_ = platform::Stream::kOutput;
  Encoding encoding_;
};

}  // namespace console
