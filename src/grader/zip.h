// A zip archive written whole in memory: files stored as they are (no compression: the package's
// texts are small and its program is most of it), each with its Unix mode, so that a judge that
// unpacks it finds its scripts executable. The bytes depend only on the files given (every
// entry's time is the format's earliest, 1980-01-01 00:00), so the same package zips alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grader {

struct ZipEntry {
  std::string name;  // the path inside the archive, '/' between its folders
  std::string bytes;
  std::uint32_t mode = 0644;  // Unix permission bits
};

// The archive holding `entries` in order. Each must be under 4 GiB, with fewer than 65,535 of
// them (no Zip64 records).
std::string ZipArchive(const std::vector<ZipEntry>& entries);

// The CRC-32 of `bytes` (the zip format's: polynomial 0xEDB88320, reflected).
std::uint32_t Crc32(std::string_view bytes);

}  // namespace grader
