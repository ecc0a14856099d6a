#include "console/input.h"

#include <algorithm>

#include "console/bytes.h"
#include "console/console.h"
#include "console/output.h"
#include "console/platform.h"

namespace console {

Reader::Reader(Writer& flushFirst)
    : buffer_(UninitialisedBytes(kBufferSize + kChunkBytes)), flushFirst_(&flushFirst) {
  next_ = end_ = buffer_.get();
  std::fill_n(end_, kChunkBytes, '\0');
}

Reader::Reader(std::string_view bytes) : buffer_(UninitialisedBytes(bytes.size() + kChunkBytes)) {
  next_ = buffer_.get();
  end_ = buffer_.get() + bytes.copy(buffer_.get(), bytes.size());
  std::fill_n(end_, kChunkBytes, '\0');
}

bool Reader::Refill() {
  // Once the input has ended it stays ended: a terminal would otherwise wait for more after
  // its end-of-file key.
  if (ended_ || flushFirst_ == nullptr) {
    ended_ = true;
    return false;
  }
  flushFirst_->Flush();
  std::size_t got = 0;
  const std::error_code error = platform::ReadInput(buffer_.get(), kBufferSize, got);
  if (error) {
    EndForLostInput(error, flushFirst_->encoding());
  }
  if (got == 0) {
    ended_ = true;
    return false;
  }
  next_ = buffer_.get();
  end_ = buffer_.get() + got;
  std::fill_n(end_, kChunkBytes, '\0');
  return true;
}

NumberRead Reader::ReadNumberInGeneral() {
  // The scans below run on local pointers over the buffered bytes and refill only where the
  // buffer runs out, so a number costs a few instructions per character.
  for (;;) {
    const char* p = next_;
    while (p < end_ && IsSpace(*p)) {
      ++p;
    }
    next_ = p;
    if (p < end_) {
      break;
    }
    if (!Refill()) {
      return {NumberStatus::kEnd, 0};
    }
  }
  int c = static_cast<unsigned char>(*next_);
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    ++next_;
    c = Peek();
  }
  if (c == kEnd || !IsDigit(static_cast<char>(c))) {
    return {c == kEnd ? NumberStatus::kEnd : NumberStatus::kNotNumber, 0};
  }
  // The magnitude saturates just above the largest one allowed, so any count of digits fits.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31U;
  std::uint64_t magnitude = 0;
  for (;;) {
    const char* p = next_;
    while (p < end_ && IsDigit(*p)) {
      magnitude = std::min(magnitude * 10 + static_cast<unsigned>(*p - '0'), kLimit + 1);
      ++p;
    }
    next_ = p;
    if (p < end_ || !Refill()) {
      break;
    }
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    return {NumberStatus::kNotNumber, 0};
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return {NumberStatus::kNumber, static_cast<std::int32_t>(negative ? -value : value)};
}

void Reader::SkipLine() {
  int c = GetChar();
  while (c != kEnd && c != '\n') {
    c = GetChar();
  }
}

}  // namespace console
