#include "grader/decode.h"

#include <algorithm>
#include <array>

#include "console/gb18030.h"

namespace grader {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6U));
    out += static_cast<char>(0x80 | (c & 0x3fU));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12U));
    out += static_cast<char>(0x80 | ((c >> 6U) & 0x3fU));
    out += static_cast<char>(0x80 | (c & 0x3fU));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18U));
    out += static_cast<char>(0x80 | ((c >> 12U) & 0x3fU));
    out += static_cast<char>(0x80 | ((c >> 6U) & 0x3fU));
    out += static_cast<char>(0x80 | (c & 0x3fU));
  }
}

bool IsUtf8(std::string_view text) {
  bool valid = true;
  for (std::size_t pos = 0; pos < text.size() && valid;) {
    NextUtf8(text, pos, valid);
  }
  return valid;
}

// A byte that is no part of a character, as everything the grader shows writes it: "<C0>".
void AppendLoneByte(std::string& out, char byte) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  out += '<';
  out += kHex[value >> 4U];
  out += kHex[value & 0xfU];
  out += '>';
}

std::string DecodeGbk(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const console::Gb18030Character c = console::ReadGb18030(text, pos);
    if (c.length == 0) {
      AppendLoneByte(out, text[pos++]);
    } else {
      AppendUtf8(out, c.codePoint);
      pos += c.length;
    }
  }
  return out;
}

std::string DecodeUtf8Lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    bool valid = true;
    const std::size_t start = pos;
    const char32_t c = NextUtf8(text, pos, valid);
    if (valid) {
      AppendUtf8(out, c);
    } else {
      AppendLoneByte(out, text[start]);
    }
  }
  return out;
}

}  // namespace

char32_t NextUtf8(std::string_view text, std::size_t& pos, bool& valid) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    c = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    c = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    c = lead & 0x07U;
  }
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    valid = false;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xc0U) != 0x80) {
      ++pos;
      valid = false;
      return kReplacement;
    }
    c = (c << 6U) | (byte(pos + i) & 0x3fU);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
  constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast.at(length) || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) {
    ++pos;
    valid = false;
    return kReplacement;
  }
  pos += length;
  return c;
}

Decoder DetectDecoder(std::string_view bytes) {
  if (bytes.starts_with("\xef\xbb\xbf")) {
    return Decoder::kUtf8Bom;
  }
  return IsUtf8(bytes) ? Decoder::kUtf8 : Decoder::kGbk;
}

std::string Decode(std::string_view bytes, Decoder decoder) {
  switch (decoder) {
    case Decoder::kUtf8Bom:
      return DecodeUtf8Lossy(bytes.substr(bytes.starts_with("\xef\xbb\xbf") ? 3 : 0));
    case Decoder::kUtf8:
      return DecodeUtf8Lossy(bytes);
    case Decoder::kGbk:
      return DecodeGbk(bytes);
  }
  return {};
}

std::string DecodeOutput(std::string_view bytes) {
  return Decode(bytes, DetectDecoder(bytes));
}

std::string EncodeForTerminal(std::string_view utf8, console::Encoding encoding) {
  if (encoding == console::Encoding::kUtf8) {
    return std::string(utf8);
  }
  std::string out;
  bool valid = true;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextUtf8(utf8, pos, valid);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (const std::uint16_t code = console::GbkCodeOf(c); code != 0) {
      out += static_cast<char>(code >> 8U);
      out += static_cast<char>(code & 0xffU);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace grader
