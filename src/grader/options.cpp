#include "grader/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace grader {

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Seconds as "2" or "0.5" (up to three decimals), in milliseconds.
bool ParseSeconds(std::string_view text, std::int32_t& milliseconds) {
  const std::size_t dot = text.find('.');
  std::int32_t whole = 0;
  if (!ParseNumber(text.substr(0, dot), whole) || whole < 0 || whole > 3600) {
    return false;
  }
  std::int32_t fraction = 0;
  if (dot != std::string_view::npos) {
    std::string digits(text.substr(dot + 1));
    if (digits.empty() || digits.size() > 3 || !ParseNumber(std::string_view(digits), fraction)) {
      return false;
    }
    digits.resize(3, '0');
    ParseNumber(std::string_view(digits), fraction);
  }
  milliseconds = whole * 1000 + fraction;
  return milliseconds > 0;
}

}  // namespace

GradeOptions ParseGradeOptions(std::span<const char* const> args) {
  GradeOptions options;
  for (std::size_t i = 0; i < args.size() && options.malformed.empty(); ++i) {
    const std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
    }
    static constexpr std::array<std::string_view, 20> kWithValue = {
        "--seed",    "--sessions",   "--timeout", "--accept",        "--jobs",
        "--report",  "--csv",        "--json",    "--sessions-out",  "--sessions-in",
        "--sandbox", "--memory",     "--disk",    "--processes",     "--run-uids",
        "--junit",   "--gradescope", "--shard",   "--results-jsonl", "--resume"};
    const bool takesValue =
        std::find(kWithValue.begin(), kWithValue.end(), name) != kWithValue.end();
    if (takesValue && !value) {
      if (i + 1 < args.size() && name != "--sandbox") {
        value = args[++i];
      } else {
        options.malformed = arg;
        break;
      }
    }
    bool good = true;
    if (name == "--grade" && !value) {
    } else if (name == "--check" && !value) {
      good = i + 2 < args.size() && options.check.empty();
      if (good) {
        options.check = {args[i + 1], args[i + 2]};
        i += 2;
      }
    } else if (name == "--verbose" && !value) {
      options.verbose = true;
    } else if (name == "--require-end" && !value) {
      options.requireEnd = true;
    } else if (name == "--help" && !value) {
      options.help = true;
    } else if (name == "--seed") {
      good = ParseNumber(*value, options.seed);
    } else if (name == "--sessions") {
      good = ParseNumber(*value, options.sessions) && options.sessions > 0 &&
             options.sessions <= 10000;
    } else if (name == "--timeout") {
      good = ParseSeconds(*value, options.timeoutMilliseconds);
    } else if (name == "--accept") {
      const auto layer = ParseVerdict(*value);
      good = layer.has_value() && *layer <= Verdict::kOrders;
      options.accept = layer.value_or(kDefaultAccept);
    } else if (name == "--jobs") {
      good = ParseNumber(*value, options.jobs) && options.jobs > 0 && options.jobs <= 1024;
    } else if (name == "--report") {
      options.reportDirectory = std::string(*value);
    } else if (name == "--csv") {
      options.csvFile = std::string(*value);
    } else if (name == "--json") {
      options.jsonFile = std::string(*value);
    } else if (name == "--shard") {
      // K/N: part K (from 1) of N.
      const std::size_t slash = value->find('/');
      good = slash != std::string_view::npos &&
             ParseNumber(value->substr(0, slash), options.shard) &&
             ParseNumber(value->substr(slash + 1), options.shards) && options.shard >= 1 &&
             options.shard <= options.shards && options.shards <= 100000;
    } else if (name == "--results-jsonl") {
      options.resultsFile = std::string(*value);
    } else if (name == "--resume") {
      options.resumeFile = std::string(*value);
    } else if (name == "--junit") {
      options.junitFile = std::string(*value);
    } else if (name == "--gradescope") {
      options.gradescopeFile = std::string(*value);
    } else if (name == "--sessions-out") {
      options.sessionsDirectory = std::string(*value);
    } else if (name == "--memory") {
      good = ParseNumber(*value, options.memoryMiB) && options.memoryMiB >= 4 &&
             options.memoryMiB <= (std::uint64_t{1} << 20U);
    } else if (name == "--disk") {
      good = ParseNumber(*value, options.diskMiB) && options.diskMiB >= 1 &&
             options.diskMiB <= (std::uint64_t{1} << 20U);
    } else if (name == "--processes") {
      good = ParseNumber(*value, options.processes) && options.processes >= 1 &&
             options.processes <= 100000;
    } else if (name == "--run-uids") {
      good = ParseNumber(*value, options.firstUid) && options.firstUid >= 1000 &&
             options.firstUid <= 0x7fff0000U;
    } else if (name == "--sessions-in") {
      options.sessionsInDirectory = std::string(*value);
    } else if (name == "--sandbox") {
      good = *value == "auto" || *value == "require" || *value == "none";
      options.sandbox = *value == "require" ? SandboxUse::kRequire
                        : *value == "none"  ? SandboxUse::kNone
                                            : SandboxUse::kAuto;
    } else if (!arg.starts_with("--") && !arg.empty()) {
      options.programs.emplace_back(arg);
    } else {
      good = false;
    }
    if (!good || (value && value->empty())) {
      options.malformed = arg;
    }
  }
  // Gradescope grades one submission: its results.json is one program's.
  if (options.malformed.empty() && !options.gradescopeFile.empty() && options.programs.size() > 1) {
    options.malformed = "--gradescope";
  }
  return options;
}

}  // namespace grader
