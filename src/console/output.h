// Buffered text output to a standard stream or to a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/encoding.h"
#include "console/platform.h"

namespace console {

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

  // Writes `pattern`, replacing each "%d" or "%Nd" (N a width of one digit or more) by the next
  // of `args`. Extra arguments are ignored; a conversion without an argument is written as is.
  void WriteFormatted(std::string_view pattern, std::span<const std::int32_t> args);

  // Hands everything buffered to the stream or the string.
  void Flush();

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16U;

  void WriteSlow(std::string_view bytes);
  void WriteFormattedSlow(std::string_view pattern, std::span<const std::int32_t> args);

  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string* target_ = nullptr;  // null: the stream below
  platform::Stream stream_ = platform::Stream::kOutput;
  Encoding encoding_;
};

}  // namespace console
