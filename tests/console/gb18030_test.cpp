// The GB 18030 chart against the C library's iconv, code by code; the program's own table of its
// characters against the chart; names as students write them.
#include "console/gb18030.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/encoding.h"

namespace {

// What iconv reads from `bytes` (GB 18030): the one character they are, or nullopt when they are
// not exactly one character.
class IconvReader {
 public:
  IconvReader() : cd_(iconv_open("UTF-32BE", "GB18030")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's
                                                 // error value
      throw std::runtime_error("iconv has no GB18030");
    }
  }
  IconvReader(const IconvReader&) = delete;
  IconvReader& operator=(const IconvReader&) = delete;
  ~IconvReader() { iconv_close(cd_); }

  std::optional<char32_t> Read(std::string bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[8] = {};
    char* in = bytes.data();
    char* to = reinterpret_cast<char*>(out);
    std::size_t inLeft = bytes.size();
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - 4) {
      return std::nullopt;
    }
    return static_cast<char32_t>((out[0] << 24U) | (out[1] << 16U) | (out[2] << 8U) | out[3]);
  }

 private:
  iconv_t cd_;
};

// What the chart reads from `bytes`: the one character they are, or nullopt.
std::optional<char32_t> ChartRead(const std::string& bytes) {
  const console::Gb18030Character c = console::ReadGb18030(bytes, 0);
  if (c.length != bytes.size()) {
    return std::nullopt;
  }
  return c.codePoint;
}

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (const unsigned value : values) {
    bytes += static_cast<char>(value);
  }
  return bytes;
}

TEST(Gb18030, EveryCodeReadsAsIconvReadsIt) {
  IconvReader iconv;
  int compared = 0;
  const auto same = [&](const std::string& bytes) {
    ++compared;
    const auto expected = iconv.Read(bytes);
    const auto actual = ChartRead(bytes);
    if (expected != actual) {
      ADD_FAILURE() << "bytes " << testing::PrintToString(bytes) << ": iconv "
                    << (expected ? std::to_string(*expected) : "none") << ", chart "
                    << (actual ? std::to_string(*actual) : "none");
      return false;
    }
    return true;
  };
  // Every two-byte code, and every trail byte that makes none.
  for (unsigned lead = 0x81; lead <= 0xfe; ++lead) {
    for (unsigned trail = 0x00; trail <= 0xff; ++trail) {
      if ((trail < 0x30 || trail > 0x39) && !same(Bytes({lead, trail}))) {
        return;
      }
    }
  }
  // Every four-byte code of the Basic Multilingual Plane, and the codes just past its end.
  for (unsigned b1 = 0x81; b1 <= 0x85; ++b1) {
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
      for (unsigned b3 = 0x81; b3 <= 0xfe; ++b3) {
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          if (!same(Bytes({b1, b2, b3, b4}))) {
            return;
          }
        }
      }
      if (b1 == 0x85) {
        break;
      }
    }
  }
  // Above it: U+10000 on, its last (U+10FFFF) and past it; a third byte that is no lead.
  for (const auto& bytes : {Bytes({0x90, 0x30, 0x81, 0x30}), Bytes({0x90, 0x30, 0x81, 0x39}),
                            Bytes({0x95, 0x32, 0x82, 0x36}), Bytes({0xe3, 0x32, 0x9a, 0x35}),
                            Bytes({0xe3, 0x32, 0x9a, 0x36}), Bytes({0xfe, 0x39, 0xfe, 0x39}),
                            Bytes({0x81, 0x30, 0x30, 0x30}), Bytes({0x81, 0x30, 0x81}),
                            Bytes({0x80}), Bytes({0xff}), Bytes({0x81})}) {
    same(bytes);
  }
  // Each lead with each byte but a digit; 41 runs of 1,260 four-byte codes; the eleven above.
  EXPECT_EQ(compared, 126 * 246 + 41 * 1260 + 11);
}

// The program writes its own texts with encoding.h's table of its characters: each of its codes
// is the chart's.
TEST(Gb18030, TheProgramsOwnCharactersHaveTheChartsCodes) {
  for (const auto& pair : console::gbk_detail::kCodes) {
    EXPECT_EQ(console::GbkCodeOf(pair.codePoint), pair.gbk)
        << static_cast<std::uint32_t>(pair.codePoint);
  }
  EXPECT_EQ(console::GbkCodeOf(U'鑫'), 0xf6ceU);
  EXPECT_EQ(console::GbkCodeOf(U'𠮷'), 0U);  // four bytes in GB 18030, none in GBK
  EXPECT_EQ(console::GbkCodeOf(U'A'), 0U);
}

// Students' classes and names, in GBK as Chinese Windows writes them (and one character GBK
// lacks, in GB 18030's four bytes), read back whole.
TEST(Gb18030, NamesOutsideTheProgramsTextsReadWhole) {
  struct Row {
    const char* utf8;
    std::u32string_view codePoints;
  };
  for (const Row& row :
       {Row{"计算机科学与技术2301班", U"计算机科学与技术2301班"},
        Row{"王鑫璟 2023011234", U"王鑫璟 2023011234"}, Row{"李喆", U"李喆"},
        Row{"吉田𠮷子", U"吉田𠮷子"}, Row{"㐀", U"㐀"}, Row{"欧阳·娜娜", U"欧阳·娜娜"}}) {
    std::string in = row.utf8;
    std::string out(in.size() * 2 + 8, '\0');
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    std::u32string read;
    for (std::size_t pos = 0; pos < out.size();) {
      const console::Gb18030Character c = console::ReadGb18030(out, pos);
      ASSERT_GT(c.length, 0U) << row.utf8;
      read += c.codePoint;
      pos += c.length;
    }
    EXPECT_EQ(read, row.codePoints) << row.utf8;
  }
}

}  // namespace
