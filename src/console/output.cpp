#include "console/output.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace console {

Writer::Writer(platform::Stream stream, Encoding encoding)
    : buffer_(std::make_unique<char[]>(kBufferSize)), stream_(stream), encoding_(encoding) {}

Writer::Writer(std::string& target, Encoding encoding)
    : buffer_(std::make_unique<char[]>(kBufferSize)), target_(&target), encoding_(encoding) {}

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

void Writer::WriteInt(std::int32_t value, int width) {
  // The field is built from its end: digits, sign, then padding. The magnitude is taken in 64
  // bits so that the most negative value has one too.
  std::array<char, 32> field{};
  std::size_t start = field.size();
  const bool negative = value < 0;
  auto magnitude = static_cast<std::uint64_t>(negative ? -static_cast<std::int64_t>(value) : value);
  do {
    field.at(--start) = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    field.at(--start) = '-';
  }
  auto padding = static_cast<std::size_t>(std::max(width, 0));
  padding = padding > field.size() - start ? padding - (field.size() - start) : 0;
  for (; padding > start; --padding) {
    Write(" ");
  }
  start -= padding;
  std::memset(field.data() + start, ' ', padding);
  Write({field.data() + start, field.size() - start});
}

void Writer::WriteFormatted(std::string_view pattern, std::span<const std::int32_t> args) {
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
      width = width * 10 + (pattern[end] - '0');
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
