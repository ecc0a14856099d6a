#include "console/gb18030.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace console {

namespace {

// A run of two-byte cells given character by character: the first cell's code and the UTF-8
// characters of the cells from it on, trail byte 0x7F skipped.
struct ChartRow {
  std::uint16_t first;
  std::string_view characters;
};

// A run of four-byte sequences: the first one's number and the code point it stands for (0: no
// character); each next number stands for the next code point.
struct FourByteRun {
  std::uint32_t number;
  char32_t codePoint;
};

#include "console/gb18030_chart.inc"

// Two-byte codes: lead 0x81 to 0xFE, trail 0x40 to 0xFE but 0x7F.
constexpr std::size_t kLeads = 0xfe - 0x81 + 1;
constexpr std::size_t kTrails = 0xfe - 0x40;
constexpr std::size_t kCells = kLeads * kTrails;

constexpr bool IsLead(unsigned byte) {
  return byte >= 0x81 && byte <= 0xfe;
}
constexpr bool IsTrail(unsigned byte) {
  return byte >= 0x40 && byte <= 0xfe && byte != 0x7f;
}

constexpr std::size_t CellOf(unsigned lead, unsigned trail) {
  return (lead - 0x81) * kTrails + (trail - 0x40) - (trail > 0x7f ? 1 : 0);
}

// The code of cell `cell`.
constexpr std::uint16_t CodeOf(std::size_t cell) {
  const auto lead = static_cast<unsigned>(0x81 + cell / kTrails);
  unsigned trail = 0x40 + static_cast<unsigned>(cell % kTrails);
  trail += trail >= 0x7f ? 1 : 0;
  return static_cast<std::uint16_t>((lead << 8U) | trail);
}

// Reads one UTF-8 character of the chart's rows (well-formed: the chart is made by a script).
constexpr char32_t NextCharacter(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text.at(i)); };
  const unsigned char lead = byte(pos);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  char32_t c = length == 1 ? lead : lead & (0x7fU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6U) | (byte(pos + i) & 0x3fU);
  }
  pos += length;
  return c;
}

// GBK's own ideographs, the ones GB 2312 lacks, fill its rows 81 to A0 (every trail) and AA to FE
// (trails 40 to A0) in Unicode's order, the block U+4E00 to U+9FA5 but the ones GB 2312 has.
constexpr char32_t kUnifiedFirst = 0x4e00;
constexpr char32_t kUnifiedLast = 0x9fa5;

// A cell whose character lies above the Basic Multilingual Plane (see Chart::beyondPlane).
constexpr std::uint16_t kBeyondPlane = 0xffff;

// The whole two-byte chart: each cell's code point, and the few above the Basic Multilingual
// Plane apart (so that a cell takes two bytes).
struct Chart {
  std::array<std::uint16_t, kCells> cells{};
  std::array<std::pair<std::uint16_t, char32_t>, 8> beyondPlane{};  // code, code point
  std::size_t beyondCount = 0;
  std::array<bool, kUnifiedLast - kUnifiedFirst + 1> taken{};  // given one by one
};

// Made in two steps, each a constant evaluation of its own (clang bounds the work of one): the
// user-defined areas and the cells given one by one, then GBK's own ideographs.
constexpr Chart GivenCells() {
  Chart chart;
  // The user-defined areas, in this order, on the private use area from U+E000: AAA1 to AFFE,
  // F8A1 to FEFE (trails A1 to FE), A140 to A7A0 (trails 40 to A0).
  char32_t privateUse = 0xe000;
  const auto area = [&](unsigned firstLead, unsigned lastLead, unsigned firstTrail,
                        unsigned lastTrail) {
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
      for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
        if (IsTrail(trail)) {
          chart.cells.at(CellOf(lead, trail)) = static_cast<std::uint16_t>(privateUse++);
        }
      }
    }
  };
  area(0xaa, 0xaf, 0xa1, 0xfe);
  area(0xf8, 0xfe, 0xa1, 0xfe);
  area(0xa1, 0xa7, 0x40, 0xa0);
  for (const ChartRow& row : kChartRows) {
    std::size_t cell = CellOf(row.first >> 8U, row.first & 0xffU);
    for (std::size_t pos = 0; pos < row.characters.size(); ++cell) {
      const char32_t c = NextCharacter(row.characters, pos);
      if (chart.cells.at(cell) != 0 || CodeOf(cell) >> 8U != row.first >> 8U) {
        throw std::logic_error("a chart row runs over a cell already given or past its lead");
      }
      if (c > 0xffff) {
        chart.beyondPlane.at(chart.beyondCount++) = {CodeOf(cell), c};
        chart.cells.at(cell) = kBeyondPlane;
      } else {
        chart.cells.at(cell) = static_cast<std::uint16_t>(c);
      }
      if (c >= kUnifiedFirst && c <= kUnifiedLast) {
        chart.taken.at(c - kUnifiedFirst) = true;
      }
    }
  }
  return chart;
}

constexpr Chart WithGbkOwnIdeographs(Chart chart) {
  char32_t next = kUnifiedFirst;
  for (unsigned lead = 0x81; lead <= 0xfe; ++lead) {
    const unsigned lastTrail = lead <= 0xa0 ? 0xfe : lead >= 0xaa ? 0xa0 : 0;
    for (unsigned trail = 0x40; trail <= lastTrail; ++trail) {
      std::uint16_t& cell = chart.cells.at(CellOf(lead, trail));
      if (trail == 0x7f || cell != 0) {
        continue;
      }
      while (next <= kUnifiedLast && chart.taken.at(next - kUnifiedFirst)) {
        ++next;
      }
      if (next > kUnifiedLast) {
        throw std::logic_error("more cells for GBK's own ideographs than ideographs");
      }
      cell = static_cast<std::uint16_t>(next++);
    }
  }
  return chart;
}

constexpr Chart kGiven = GivenCells();
constexpr Chart kChart = WithGbkOwnIdeographs(kGiven);

// Every cell has its character (checked apart: one more pass over the chart).
constexpr bool Full(const Chart& chart) {
  for (const std::uint16_t c : chart.cells) {
    if (c == 0) {
      return false;
    }
  }
  return true;
}
static_assert(Full(kChart), "a cell of the chart left without a character");

// Four-byte codes: b1 b2 b3 b4 with b2 and b4 digits 0x30 to 0x39 and b3 0x81 to 0xFE.
constexpr std::uint32_t FourByteNumber(unsigned b1, unsigned b2, unsigned b3, unsigned b4,
                                       unsigned firstLead) {
  return (((b1 - firstLead) * 10 + (b2 - 0x30)) * kLeads + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

constexpr bool IsDigit(unsigned byte) {
  return byte >= 0x30 && byte <= 0x39;
}

// The four-byte sequences above the Basic Multilingual Plane start at 90 30 81 30, for U+10000.
constexpr unsigned kBeyondPlaneLead = 0x90;

char32_t FourByteCodePoint(unsigned b1, unsigned b2, unsigned b3, unsigned b4) {
  if (b1 >= kBeyondPlaneLead) {
    const char32_t c = 0x10000 + FourByteNumber(b1, b2, b3, b4, kBeyondPlaneLead);
    return c <= 0x10ffff ? c : 0;
  }
  const std::uint32_t number = FourByteNumber(b1, b2, b3, b4, 0x81);
  if (number >= kFourByteBmpCount) {
    return 0;
  }
  const auto* run = std::upper_bound(
      std::begin(kFourByteRuns), std::end(kFourByteRuns), number,
      [](std::uint32_t value, const FourByteRun& candidate) { return value < candidate.number; });
  --run;  // the first run starts at 0
  return run->codePoint == 0 ? 0 : run->codePoint + (number - run->number);
}

}  // namespace

Gb18030Character ReadGb18030(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U;
  };
  const unsigned lead = byte(pos);
  if (lead < 0x80) {
    return {lead, 1};
  }
  if (!IsLead(lead)) {
    return {};
  }
  const unsigned second = byte(pos + 1);
  if (IsTrail(second)) {
    const std::uint16_t c = kChart.cells[CellOf(lead, second)];
    if (c != kBeyondPlane) {
      return {c, 2};
    }
    const auto code = static_cast<std::uint16_t>((lead << 8U) | second);
    for (std::size_t k = 0; k < kChart.beyondCount; ++k) {
      if (kChart.beyondPlane[k].first == code) {
        return {kChart.beyondPlane[k].second, 2};
      }
    }
    return {};
  }
  if (IsDigit(second) && IsLead(byte(pos + 2)) && IsDigit(byte(pos + 3))) {
    if (const char32_t c = FourByteCodePoint(lead, second, byte(pos + 2), byte(pos + 3)); c != 0) {
      return {c, 4};
    }
  }
  return {};
}

std::uint16_t GbkCodeOf(char32_t codePoint) {
  if (codePoint < 0x80) {
    return 0;
  }
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    if (kChart.cells[cell] == codePoint && codePoint != kBeyondPlane) {
      return CodeOf(cell);
    }
  }
  for (std::size_t k = 0; k < kChart.beyondCount; ++k) {
    if (kChart.beyondPlane[k].second == codePoint) {
      return kChart.beyondPlane[k].first;
    }
  }
  return 0;
}

}  // namespace console
