#include "console/output.h"

#include <algorithm>

#include "console/bytes.h"
#include "console/console.h"

namespace console {

Writer::Writer(platform::Stream stream, Encoding encoding)
    : buffer_(UninitialisedBytes(kBufferSize)), stream_(stream), encoding_(encoding) {}

Writer::Writer(std::string& target, Encoding encoding)
    : buffer_(UninitialisedBytes(kBufferSize)), target_(&target), encoding_(encoding) {}

void Writer::Flush() {
  if (used_ == 0) {
    return;
  }
  if (target_ != nullptr) {
    target_->append(buffer_.get(), used_);
    used_ = 0;
    return;
  }
  const std::error_code error = platform::WriteStream(stream_, buffer_.get(), used_);
  used_ = 0;
  // Lost dialogue ends the program; a complaint that cannot be delivered has nowhere to go.
  if (error && stream_ == platform::Stream::kOutput) {
    EndForLostOutput(error, encoding_);
  }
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

void Writer::WriteInt(std::int32_t value, int width) {
  for (; width > CompiledText::kMaxWidth; --width) {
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
    while (q < end && *q >= '0' && *q <= '9' && width <= CompiledText::kMaxWidth) {
      width = width * 10 + (*q - '0');
      ++q;
    }
    if (q < end && *q == 'd' && next < args.size() && width <= CompiledText::kMaxWidth) {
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

void Writer::WriteWords(std::string_view pattern, std::span<const std::string_view> words) {
  for (const std::string_view word : words) {
    const std::size_t at = pattern.find("%s");
    if (at == std::string_view::npos) {
      break;
    }
    Write(pattern.substr(0, at));
    Write(word);
    pattern.remove_prefix(at + 2);
  }
  Write(pattern);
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
