// Output encodings of the program's texts.
//
// Every text is written once, as UTF-8, in the program's text table; the GBK form is derived from
// it at compile time by the functions below, so the two can never drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace console {

enum class Encoding : std::uint8_t { kGbk, kUtf8 };

namespace gbk_detail {

struct CodePair {
  char32_t codePoint;
  std::uint16_t gbk;  // lead byte in the high half, trail byte in the low half
};

// The GBK codes of the non-ASCII characters the program writes, sorted by code point. A text
// that uses a character missing here does not compile.
inline constexpr std::array kCodes = std::to_array<CodePair>({
    {0x2192, 0xa1fa}, {0x4e00, 0xd2bb}, {0x4e0b, 0xcfc2}, {0x4e0d, 0xb2bb}, {0x4e2a, 0xb8f6},
    {0x4e3a, 0xceaa}, {0x4ee5, 0xd2d4}, {0x4efb, 0xc8ce}, {0x4f18, 0xd3c5}, {0x4f5c, 0xd7f7},
    {0x4fe1, 0xd0c5}, {0x503c, 0xd6b5}, {0x5143, 0xd4aa}, {0x5148, 0xcfc8}, {0x5165, 0xc8eb},
    {0x5176, 0xc6e4}, {0x51fa, 0xb3f6}, {0x5206, 0xb7d6}, {0x521d, 0xb3f5}, {0x522b, 0xb1f0},
    {0x52a0, 0xbcd3}, {0x5316, 0xbbaf}, {0x5386, 0xc0fa}, {0x5411, 0xcff2}, {0x56db, 0xcbc4},
    {0x56fe, 0xcdbc}, {0x5728, 0xd4da}, {0x5904, 0xb4a6}, {0x5916, 0xcde2}, {0x5934, 0xcdb7},
    {0x59cb, 0xcabc}, {0x5b58, 0xb4e6}, {0x5b9e, 0xcab5}, {0x5c3e, 0xceb2}, {0x5df2, 0xd2d1},
    {0x5e7f, 0xb9e3}, {0x5e8f, 0xd0f2}, {0x5e94, 0xd3a6}, {0x5ea6, 0xb6c8}, {0x5efa, 0xbda8},
    {0x5f0f, 0xcabd}, {0x5f27, 0xbba1}, {0x5f52, 0xb9e9}, {0x5ffd, 0xbaf6}, {0x606f, 0xcfa2},
    {0x610f, 0xd2e2}, {0x62e9, 0xd4f1}, {0x6309, 0xb0b4}, {0x636e, 0xbedd}, {0x63a5, 0xbdd3},
    {0x64cd, 0xb2d9}, {0x6570, 0xcafd}, {0x6574, 0xd5fb}, {0x65b0, 0xd0c2}, {0x65e0, 0xcede},
    {0x663e, 0xcfd4}, {0x6709, 0xd3d0}, {0x6743, 0xc8a8}, {0x675f, 0xcaf8}, {0x6761, 0xccf5},
    {0x6784, 0xb9b9}, {0x6807, 0xb1ea}, {0x683c, 0xb8f1}, {0x6b64, 0xb4cb}, {0x6cd5, 0xb7a8},
    {0x6df1, 0xc9ee}, {0x70b9, 0xb5e3}, {0x7528, 0xd3c3}, {0x7565, 0xc2d4}, {0x7684, 0xb5c4},
    {0x76d8, 0xc5cc}, {0x77e9, 0xbed8}, {0x793a, 0xcabe}, {0x7a0b, 0xb3cc}, {0x7a7a, 0xbfd5},
    {0x7acb, 0xc1a2}, {0x7d20, 0xcbd8}, {0x7ec4, 0xd7e9}, {0x7ed3, 0xbde1}, {0x7f51, 0xcdf8},
    {0x80fd, 0xc4dc}, {0x8868, 0xb1ed}, {0x8bef, 0xcef3}, {0x8bf7, 0xc7eb}, {0x8d85, 0xb3ac},
    {0x8f93, 0xcae4}, {0x8fb9, 0xb1df}, {0x8fc7, 0xb9fd}, {0x8fd9, 0xd5e2}, {0x9000, 0xcdcb},
    {0x9009, 0xd1a1}, {0x9012, 0xb5dd}, {0x9020, 0xd4ec}, {0x904d, 0xb1e9}, {0x90bb, 0xc1da},
    {0x91c7, 0xb2c9}, {0x91cd, 0xd6d8}, {0x952e, 0xbcfc}, {0x95f4, 0xbce4}, {0x9635, 0xd5f3},
    {0x9694, 0xb8f4}, {0x975e, 0xb7c7}, {0x9876, 0xb6a5}, {0x9a8c, 0xd1e9}, {0xff0c, 0xa3ac},
    {0xff1a, 0xa3ba},
});

constexpr std::uint16_t GbkCode(char32_t codePoint) {
  std::size_t low = 0;
  std::size_t high = kCodes.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (kCodes[mid].codePoint < codePoint) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == kCodes.size() || kCodes[low].codePoint != codePoint) {
    throw std::logic_error("character without a GBK code in the table");
  }
  return kCodes[low].gbk;
}

// Decodes one UTF-8 sequence starting at text[pos]; advances pos past it.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text.at(i)); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t codePoint = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    codePoint = lead & 0x1fU;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    codePoint = lead & 0x0fU;
  } else {
    throw std::logic_error("text outside the Basic Multilingual Plane or not UTF-8");
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xc0) != 0x80) {
      throw std::logic_error("broken UTF-8 sequence");
    }
    codePoint = (codePoint << 6U) | (next & 0x3fU);
  }
  pos += length;
  return codePoint;
}

// Calls sink(byte) for each GBK byte of `utf8`.
template <typename Sink>
constexpr void ToGbk(std::string_view utf8, Sink&& sink) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t codePoint = DecodeUtf8(utf8, pos);
    if (codePoint < 0x80) {
      sink(static_cast<char>(codePoint));
    } else {
      const std::uint16_t code = GbkCode(codePoint);
      sink(static_cast<char>(code >> 8U));
      sink(static_cast<char>(code & 0xffU));
    }
  }
}

}  // namespace gbk_detail

// A fixed table of texts in one encoding, laid out in one block.
template <std::size_t Count, std::size_t PoolSize>
struct EncodedTexts {
  std::array<char, PoolSize> pool{};
  std::array<std::size_t, Count + 1> offsets{};

  constexpr std::string_view operator[](std::size_t index) const {
    return {pool.data() + offsets[index], offsets[index + 1] - offsets[index]};
  }
};

template <std::size_t Count>
constexpr std::size_t GbkPoolSize(const std::array<std::string_view, Count>& texts) {
  std::size_t size = 0;
  for (std::string_view text : texts) {
    gbk_detail::ToGbk(text, [&](char) { ++size; });
  }
  return size;
}

// Converts every text of a UTF-8 table to GBK. Meant for constant evaluation; PoolSize must be
// GbkPoolSize(texts).
template <std::size_t PoolSize, std::size_t Count>
constexpr EncodedTexts<Count, PoolSize> EncodeGbk(
    const std::array<std::string_view, Count>& texts) {
  EncodedTexts<Count, PoolSize> table{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    table.offsets[i] = at;
    gbk_detail::ToGbk(texts[i], [&](char byte) { table.pool.at(at++) = byte; });
  }
  table.offsets[Count] = at;
  return table;
}

}  // namespace console
