#include "console/input.h"

#include "console/output.h"
#include "console/platform.h"

namespace console {

namespace {

constexpr bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace

Reader::Reader(Writer& flushFirst)
    : buffer_(std::make_unique<char[]>(kBufferSize)), flushFirst_(&flushFirst) {
  next_ = end_ = buffer_.get();
}

Reader::Reader(std::string_view bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

bool Reader::Refill() {
  // Once the input has ended it stays ended: a terminal would otherwise wait for more after
  // its end-of-file key.
  if (ended_ || buffer_ == nullptr) {
    ended_ = true;
    return false;
  }
  flushFirst_->Flush();
  const std::size_t got = platform::ReadInput(buffer_.get(), kBufferSize);
  if (got == 0) {
    ended_ = true;
    return false;
  }
  next_ = buffer_.get();
  end_ = next_ + got;
  return true;
}

NumberRead Reader::ReadNumber() {
  int c = Peek();
  while (IsSpace(c)) {
    ++next_;
    c = Peek();
  }
  if (c == kEnd) {
    return {NumberStatus::kEnd, 0};
  }
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    ++next_;
    c = Peek();
  }
  if (!IsDigit(c)) {
    return {c == kEnd ? NumberStatus::kEnd : NumberStatus::kNotNumber, 0};
  }
  // The magnitude saturates just above the largest one allowed, so any count of digits fits.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31U;
  std::int64_t magnitude = 0;
  do {
    if (magnitude <= kLimit) {
      magnitude = magnitude * 10 + (c - '0');
    }
    ++next_;
    c = Peek();
  } while (IsDigit(c));
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < -kLimit || value >= kLimit) {
    return {NumberStatus::kNotNumber, 0};
  }
  return {NumberStatus::kNumber, static_cast<std::int32_t>(value)};
}

void Reader::SkipLine() {
  int c = GetChar();
  while (c != kEnd && c != '\n') {
    c = GetChar();
  }
}

}  // namespace console
