#include "grader/zip.h"

#include <array>

namespace grader {

namespace {

constexpr auto kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1U) != 0 ? 0xedb88320U ^ (c >> 1U) : c >> 1U;
    }
    table.at(n) = c;
  }
  return table;
}();

// Little-endian numbers, as every field of the format is.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xffU);
  out += static_cast<char>((value >> 8U) & 0xffU);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffffU);
  Put16(out, value >> 16U);
}

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfCentral = 0x06054b50;
constexpr std::uint32_t kVersionNeeded = 20;             // 2.0: folders, stored files
constexpr std::uint32_t kMadeOnUnix = (3U << 8U) | 20U;  // host 3 (Unix): modes are read
constexpr std::uint32_t kUtf8Names = 1U << 11U;          // general purpose flag bit 11
constexpr std::uint32_t kEarliestDate = (0U << 9U) | (1U << 5U) | 1U;  // 1980-01-01
constexpr std::uint32_t kRegularFile = 0100000;                        // S_IFREG

// The fields a local header and a central one share, from "version needed" to the name's length.
void PutCommon(std::string& out, const ZipEntry& entry, std::uint32_t crc) {
  Put16(out, kVersionNeeded);
  Put16(out, kUtf8Names);
  Put16(out, 0);  // stored
  Put16(out, 0);  // 00:00:00
  Put16(out, kEarliestDate);
  Put32(out, crc);
  Put32(out, static_cast<std::uint32_t>(entry.bytes.size()));  // compressed
  Put32(out, static_cast<std::uint32_t>(entry.bytes.size()));  // uncompressed
  Put16(out, static_cast<std::uint32_t>(entry.name.size()));
  Put16(out, 0);  // no extra field
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffU;
  for (const char c : bytes) {
    crc = kCrcTable.at((crc ^ static_cast<unsigned char>(c)) & 0xffU) ^ (crc >> 8U);
  }
  return crc ^ 0xffffffffU;
}

std::string ZipArchive(const std::vector<ZipEntry>& entries) {
  std::string out;
  std::string central;
  for (const ZipEntry& entry : entries) {
    const std::uint32_t crc = Crc32(entry.bytes);
    const auto offset = static_cast<std::uint32_t>(out.size());
    Put32(out, kLocalHeader);
    PutCommon(out, entry, crc);
    out += entry.name;
    out += entry.bytes;

    Put32(central, kCentralHeader);
    Put16(central, kMadeOnUnix);
    PutCommon(central, entry, crc);
    Put16(central, 0);  // no comment
    Put16(central, 0);  // disk 0
    Put16(central, 0);  // internal attributes
    Put32(central, (kRegularFile | entry.mode) << 16U);
    Put32(central, offset);
    central += entry.name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, kEndOfCentral);
  Put16(out, 0);  // this disk
  Put16(out, 0);  // the disk the central directory starts on
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);  // no comment
  return out;
}

}  // namespace grader
