#include "console/output.h"

#include <algorithm>

namespace console {

Writer::Writer(platform::Stream stream, Encoding encoding)
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      stream_(stream),
      encoding_(encoding) {}

Writer::Writer(std::string& target, Encoding encoding)
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      target_(&target),
      encoding_(encoding) {}

void Writer::Flush() {
  if (used_ == 0) {
    return;
  }
  if (target_ != nullptr) {
    target_->append(buffer_.get(), used_);
  } else {
    platform::WriteStream(stream_, buffer_.get(), used_);
  }
  used_ = 0;
}

void Writer::WriteSlow(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBufferSize) {
      Flush();
    }
    const std::size_t chunk = std::min(bytes.size(), kBufferSize - used_);
    bytes.copy(buffer_.get() + used_, chunk);
    used_ += chunk;
    bytes.remove_prefix(chunk);
  }
}

namespace {

// Widest field the fast path formats in place; wider ones are padded a space at a time.
constexpr int kMaxInPlaceWidth = 20;
// Room one conversion may take in place: the padded field, or a sign and ten digits.
constexpr std::size_t kMaxConversionBytes = kMaxInPlaceWidth + 12;

// Writes `value` right-aligned in `width` columns (0 <= width <= kMaxInPlaceWidth) at `out`
// and returns the end. The magnitude is taken unsigned so the most negative value has one too.
char* FormatInt(char* out, std::int32_t value, int width) {
  const bool negative = value < 0;
  std::uint32_t magnitude =
      negative ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int digits = 1;
  for (std::uint32_t bound = 10; digits < 10 && magnitude >= bound; bound *= 10) {
    ++digits;
  }
  const int length = digits + (negative ? 1 : 0);
  for (int pad = width - length; pad > 0; --pad) {
    *out++ = ' ';
  }
  if (negative) {
    *out++ = '-';
  }
  char* const end = out + digits;
  char* digit = end;
  do {
    *--digit = static_cast<char>('0' + magnitude % 10U);
    magnitude /= 10U;
  } while (magnitude != 0U);
  return end;
}

}  // namespace

void Writer::WriteInt(std::int32_t value, int width) {
  for (; width > kMaxInPlaceWidth; --width) {
    Write(" ");
  }
  if (kMaxConversionBytes > kBufferSize - used_) {
    Flush();
  }
  char* const start = buffer_.get() + used_;
  used_ += static_cast<std::size_t>(FormatInt(start, value, std::max(width, 0)) - start);
}

void Writer::WriteFormatted(std::string_view pattern, std::span<const std::int32_t> args) {
  // The whole text is formatted straight into the buffer when it surely fits there; this is
  // the path of every text the program writes, a number at a time.
  const std::size_t worstCase = pattern.size() + args.size() * kMaxConversionBytes;
  if (worstCase > kBufferSize - used_) {
    Flush();
  }
  if (worstCase > kBufferSize) {
    WriteFormattedSlow(pattern, args);
    return;
  }
  char* out = buffer_.get() + used_;
  const char* p = pattern.data();
  const char* const end = p + pattern.size();
  std::size_t next = 0;
  while (p < end) {
    if (*p != '%') {
      *out++ = *p++;
      continue;
    }
    const char* q = p + 1;
    int width = 0;
    while (q < end && *q >= '0' && *q <= '9' && width <= kMaxInPlaceWidth) {
      width = width * 10 + (*q - '0');
      ++q;
    }
    if (q < end && *q == 'd' && next < args.size() && width <= kMaxInPlaceWidth) {
      out = FormatInt(out, args[next++], width);
      p = q + 1;
    } else {
      // Not a conversion this path handles: written as it stands, or by the slow path.
      used_ = static_cast<std::size_t>(out - buffer_.get());
      WriteFormattedSlow(pattern.substr(static_cast<std::size_t>(p - pattern.data())),
                         args.subspan(next));
      return;
    }
  }
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

void Writer::WriteFormattedSlow(std::string_view pattern, std::span<const std::int32_t> args) {
  std::size_t next = 0;
  while (!pattern.empty()) {
    const std::size_t percent = pattern.find('%');
    Write(pattern.substr(0, percent));
    if (percent == std::string_view::npos) {
      return;
    }
    std::size_t end = percent + 1;
    int width = 0;
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
      width = std::min(width * 10 + (pattern[end] - '0'), 1 << 20);
      ++end;
    }
    if (end < pattern.size() && pattern[end] == 'd' && next < args.size()) {
      WriteInt(args[next++], width);
      ++end;
    } else {
      Write(pattern.substr(percent, end - percent));
    }
    pattern.remove_prefix(end);
  }
}

}  // namespace console
