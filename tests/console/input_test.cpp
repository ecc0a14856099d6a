#include "console/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using console::NumberStatus;
using console::Reader;

struct NumberCase {
  const char* input;
  NumberStatus status;
  int value;
  int nextChar;  // what the reader gives after the number
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
  for (const char* p = c.input; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte > ' ' && byte < 0x7f) {
      *os << *p;
    } else {
      *os << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    }
  }
}

class ReadNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsAsPercentDDoes) {
  const NumberCase& c = GetParam();
  Reader reader{std::string_view(c.input)};
  const console::NumberRead read = reader.ReadNumber();
  EXPECT_EQ(read.status, c.status);
  EXPECT_EQ(read.value, c.value);
  EXPECT_EQ(reader.GetChar(), c.nextChar);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumber,
    testing::Values(NumberCase{"42 7", NumberStatus::kNumber, 42, ' '},
                    NumberCase{" \t\r\n\v\f-17x", NumberStatus::kNumber, -17, 'x'},
                    NumberCase{"+5\r\n", NumberStatus::kNumber, 5, '\r'},
                    NumberCase{"007", NumberStatus::kNumber, 7, Reader::kEnd},
                    NumberCase{"1234567\n", NumberStatus::kNumber, 1234567, '\n'},
                    NumberCase{"-12345678 ", NumberStatus::kNumber, -12345678, ' '},
                    NumberCase{"123456789\xff", NumberStatus::kNumber, 123456789, 0xff},
                    NumberCase{"00000000000000000042:", NumberStatus::kNumber, 42, ':'},
                    NumberCase{"9/", NumberStatus::kNumber, 9, '/'},
                    NumberCase{"2147483647,", NumberStatus::kNumber, 2147483647, ','},
                    NumberCase{"-2147483648", NumberStatus::kNumber, -2147483648, Reader::kEnd},
                    NumberCase{"2147483648 1", NumberStatus::kNotNumber, 0, ' '},
                    NumberCase{"-2147483649", NumberStatus::kNotNumber, 0, Reader::kEnd},
                    NumberCase{"123456789012345678901234567890;", NumberStatus::kNotNumber, 0, ';'},
                    NumberCase{"x1", NumberStatus::kNotNumber, 0, 'x'},
                    NumberCase{"- 1", NumberStatus::kNotNumber, 0, ' '},
                    NumberCase{"\xef\xbc\x91", NumberStatus::kNotNumber, 0, 0xef},
                    NumberCase{"  \n ", NumberStatus::kEnd, 0, Reader::kEnd},
                    NumberCase{"-", NumberStatus::kEnd, 0, Reader::kEnd}));

TEST(Reader, CharactersAndNumbersShareOneStream) {
  Reader reader{std::string_view("12 3\nab\ncd")};
  EXPECT_EQ(reader.GetChar(), '1');
  EXPECT_EQ(reader.ReadNumber().value, 2);
  EXPECT_EQ(reader.ReadNumber().value, 3);
  reader.SkipLine();
  EXPECT_EQ(reader.GetChar(), 'a');
  reader.SkipLine();
  reader.SkipLine();
  EXPECT_EQ(reader.GetChar(), Reader::kEnd);
  EXPECT_EQ(reader.GetChar(), Reader::kEnd);
}

}  // namespace
