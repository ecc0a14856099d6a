#include "grader/json_read.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace grader {

namespace {

constexpr int kDeepest = 64;

// A reader over `text`, one value at a time (recursive descent, `depth` bounding the nesting).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Value(JsonValue& value, int depth) {
    SkipSpace();
    if (depth > kDeepest || at_ >= text_.size()) {
      return false;
    }
    const char c = text_[at_];
    if (c == '{') {
      return Object(value, depth);
    }
    if (c == '[') {
      return Array(value, depth);
    }
    if (c == '"') {
      value.kind = JsonValue::Kind::kString;
      return String(value.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      value.kind = JsonValue::Kind::kNumber;
      return Number(value.number);
    }
    for (const auto& [word, kind, truth] :
         {std::tuple{std::string_view("true"), JsonValue::Kind::kBool, true},
          std::tuple{std::string_view("false"), JsonValue::Kind::kBool, false},
          std::tuple{std::string_view("null"), JsonValue::Kind::kNull, false}}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += word.size();
        value.kind = kind;
        value.boolean = truth;
        return true;
      }
    }
    return false;
  }

  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kObject;
    ++at_;
    if (Take('}')) {
      return true;
    }
    do {
      std::string key;
      JsonValue member;
      SkipSpace();
      if (!String(key) || !Take(':') || !Value(member, depth + 1)) {
        return false;
      }
      value.keys.push_back(std::move(key));
      value.items.push_back(std::move(member));
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kArray;
    ++at_;
    if (Take(']')) {
      return true;
    }
    do {
      JsonValue item;
      if (!Value(item, depth + 1)) {
        return false;
      }
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  bool Number(std::int64_t& number) {
    const char* begin = text_.data() + at_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), number);
    if (error != std::errc() ||
        (end < text_.data() + text_.size() && (*end == '.' || *end == 'e' || *end == 'E'))) {
      return false;
    }
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }

  bool Hex4(std::uint32_t& code) {
    if (at_ + 4 > text_.size()) {
      return false;
    }
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    at_ += 4;
    return error == std::errc() && end == text_.data() + at_;
  }

  static void PutUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0U | (code >> 6U));
      out += static_cast<char>(0x80U | (code & 0x3fU));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0U | (code >> 12U));
      out += static_cast<char>(0x80U | ((code >> 6U) & 0x3fU));
      out += static_cast<char>(0x80U | (code & 0x3fU));
    } else {
      out += static_cast<char>(0xf0U | (code >> 18U));
      out += static_cast<char>(0x80U | ((code >> 12U) & 0x3fU));
      out += static_cast<char>(0x80U | ((code >> 6U) & 0x3fU));
      out += static_cast<char>(0x80U | (code & 0x3fU));
    }
  }

  bool String(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') {
      return false;
    }
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') {
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) {
        return false;
      }
      const char escape = text_[at_++];
      static constexpr std::string_view kFrom = "\"\\/bfnrt";
      static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = kFrom.find(escape); k != std::string_view::npos) {
        out += kTo[k];
      } else if (escape == 'u') {
        std::uint32_t code = 0;
        if (!Hex4(code)) {
          return false;
        }
        // A high surrogate and the low one after it are one character.
        std::uint32_t low = 0;
        if (code >= 0xd800 && code < 0xdc00 && text_.substr(at_).starts_with("\\u")) {
          at_ += 2;
          if (!Hex4(low) || low < 0xdc00 || low >= 0xe000) {
            return false;
          }
          code = 0x10000 + ((code - 0xd800) << 10U) + (low - 0xdc00);
        }
        PutUtf8(out, code);
      } else {
        return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::kObject) {
    return nullptr;
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == key) {
      return &items[k];
    }
  }
  return nullptr;
}

std::optional<JsonValue> ReadJson(std::string_view text) {
  Reader reader(text);
  JsonValue value;
  if (!reader.Value(value, 0) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return value;
}

std::string Base64(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8U) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0U);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kBase64[(group >> (18 - 6 * k)) & 0x3fU] : '=';
    }
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    std::size_t padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const std::size_t value = kBase64.find(c);
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
      } else if (value == std::string_view::npos || padding > 0) {
        return std::nullopt;
      }
      group = (group << 6U) | (c == '=' ? 0U : static_cast<std::uint32_t>(value));
    }
    for (std::size_t k = 0; k < 3 - padding; ++k) {
      out += static_cast<char>((group >> (16 - 8 * k)) & 0xffU);
    }
  }
  return out;
}

}  // namespace grader
