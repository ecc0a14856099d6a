// Reading back the JSON the grader writes (the lines of --results-jsonl): a small reader of
// RFC 8259's grammar, whose numbers are whole (the grader writes no other), and base64 for the
// bytes a JSON string cannot carry as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grader {

struct JsonValue {
  enum class Kind : std::uint8_t { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::int64_t number = 0;
  std::string text;               // a string's bytes, its escapes read (\u as UTF-8)
  std::vector<JsonValue> items;   // an array's items, or an object's values in the order written
  std::vector<std::string> keys;  // an object's names, one for each of its values

  // The member named `key` of an object; nullptr when there is none (or this is no object).
  const JsonValue* Find(std::string_view key) const;
};

// The value `text` holds (white space around it allowed); nullopt for anything that is not JSON
// or holds a number with a fraction or an exponent, or nests deeper than 64.
std::optional<JsonValue> ReadJson(std::string_view text);

// `bytes` in base64 (RFC 4648, with padding), and back: nullopt for text that is not base64.
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace grader
