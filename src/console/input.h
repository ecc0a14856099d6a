// One input source, read as single characters and as decimal integers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace console {

class Writer;

enum class NumberStatus : std::uint8_t {
  kNumber,     // `value` holds the number read
  kNotNumber,  // no digit where one was due, or a number outside the signed 32-bit range
  kEnd,        // the input ended before a number began
};

struct NumberRead {
  NumberStatus status;
  std::int32_t value;  // 0 unless status is kNumber
};

class Reader {
 public:
  static constexpr int kEnd = -1;

  // Reads standard input. Before every read that may wait for more input, `flushFirst` is
  // flushed, so whoever is typing sees the prompt they answer.
  explicit Reader(Writer& flushFirst);
  // Reads a copy of `bytes`; the input ends where they do.
  explicit Reader(std::string_view bytes);

  // The next byte (0 to 255), or kEnd once the input has ended.
  int GetChar() {
    const int c = Peek();
    if (c != kEnd) {
      ++next_;
    }
    return c;
  }

  // Reads a number as scanf's "%d" does: skips white space (space, \t, \n, \v, \f, \r), then an
  // optional sign and decimal digits. What follows the digits is left unread; when no digit
  // follows the sign, the sign has been consumed and the offending character is left unread.
  // All digits of an over-long number are consumed.
  NumberRead ReadNumber() {
    // For speed only (it reads numbers about 1.35 times as fast as the general path alone,
    // hot-paths-bench ReadNumbers): the common case is read here, a number of up to seven
    // digits that ends inside the buffer, its digits taken eight bytes at a time. The bytes after
    // the buffered ones are neither white space nor digits, so the scans need no bounds check;
    // anything else starts over on the general path.
    if constexpr (std::endian::native == std::endian::little) {
      const char* p = next_;
      while (IsSpace(*p)) {
        ++p;
      }
      const bool negative = *p == '-';
      const char* const digits = p + (negative || *p == '+' ? 1 : 0);
      std::uint64_t chunk = 0;
      std::memcpy(&chunk, digits, sizeof chunk);
      const int length = LeadingDigits(chunk);
      if (length > 0 && length < kChunkBytes && digits + length != end_) {
        next_ = digits + length;
        const auto value = static_cast<std::int32_t>(DigitsValue(chunk, length));
        return {NumberStatus::kNumber, negative ? -value : value};
      }
    }
    return ReadNumberInGeneral();
  }

  // Drops everything up to and including the next newline (or to the end of the input).
  void SkipLine();

 private:
  static constexpr int kChunkBytes = 8;
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16U;

  static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

  // How many of the eight bytes in `chunk` (the first in its lowest byte) are decimal digits
  // before the first byte that is not.
  static constexpr int LeadingDigits(std::uint64_t chunk) {
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0U;
    constexpr std::uint64_t kDigitNibbles = 0x3030303030303030U;
    // A byte is a digit when it is 0x3n and still 0x3n after adding 6 (n <= 9). A carry out of
    // a byte of 0xFA or more can only disturb the bytes after that non-digit.
    const std::uint64_t notDigits =
        ((chunk & kHighNibbles) ^ kDigitNibbles) |
        (((chunk + 0x0606060606060606U) & kHighNibbles) ^ kDigitNibbles);
    return notDigits == 0 ? kChunkBytes : std::countr_zero(notDigits) / 8;
  }

  // The value of the first `length` (1 to 7) bytes of `chunk`, all decimal digits.
  static constexpr std::uint32_t DigitsValue(std::uint64_t chunk, int length) {
    // The digits are moved to the top of the word behind zeros and combined in pairs, then
    // fours, then eights.
    const auto shift = static_cast<unsigned>(kChunkBytes - length) * 8U;
    std::uint64_t value = ((chunk - 0x3030303030303030U) << shift) & 0x0F0F0F0F0F0F0F0FU;
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFU;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFU;
    value = (value * 10000 + (value >> 32)) & 0xFFFFFFFFU;
    return static_cast<std::uint32_t>(value);
  }

  int Peek() {
    if (next_ == end_ && !Refill()) {
      return kEnd;
    }
    return static_cast<unsigned char>(*next_);
  }
  bool Refill();
  NumberRead ReadNumberInGeneral();

  // The buffered bytes are [next_, end_); the kChunkBytes bytes from end_ on are always 0,
  // which stops every scan.
  std::unique_ptr<char[]> buffer_;
  const char* next_ = nullptr;
  char* end_ = nullptr;
  Writer* flushFirst_ = nullptr;  // null when reading a copy of the caller's bytes
  bool ended_ = false;
};

}  // namespace console
