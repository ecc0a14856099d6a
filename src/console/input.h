// One input source, read as single characters and as decimal integers.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // Reads `bytes`, which must outlive the reader; the input ends where they do.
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
  NumberRead ReadNumber();

  // Drops everything up to and including the next newline (or to the end of the input).
  void SkipLine();

 private:
  int Peek() {
    if (next_ == end_ && !Refill()) {
      return kEnd;
    }
    return static_cast<unsigned char>(*next_);
  }
  bool Refill();

  static constexpr std::size_t kBufferSize = std::size_t{1} << 16U;

  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // null when reading a caller's bytes
  Writer* flushFirst_ = nullptr;
  bool ended_ = false;
};

}  // namespace console
