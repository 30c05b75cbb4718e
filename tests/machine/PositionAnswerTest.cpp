// The number of a position answer, one rule for the synchronous modules (ended by CR) and the
// protocol controllers (ended by ACK): a whole 32-bit number with blanks around it, nothing else.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/PositionAnswer.h"

namespace {

constexpr char kCr = 0x0D;
constexpr char kAck = 0x06;
constexpr char kBel = 0x07;

TEST(PositionAnswer, IsAWholeNumberOfThirtyTwoBitsOrNoPosition) {
  const struct {
    const char* text;  // after the head "@L<axis>", before the end byte
    std::optional<int> steps;
  } cases[] = {
      {"4000", 4000},
      {" -1234 ", -1234},
      {"  +56", 56},
      {"+0", 0},
      {" -0 ", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"4?00", std::nullopt},
      {"4000abc", std::nullopt},
      {"4 000", std::nullopt},
      {"0x10", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      // One sign at most, and nothing between it and the digits.
      {"+-4000", std::nullopt},
      {"-+4000", std::nullopt},
      {"++4000", std::nullopt},
      {"--4000", std::nullopt},
      {" +-4000 ", std::nullopt},
      {"+ 4000", std::nullopt},
      {"- 4000", std::nullopt},
      {"+-2147483648", std::nullopt},
  };
  for (const char end : {kCr, kAck}) {
    for (const auto& c : cases) {
      EXPECT_EQ(machine::positionswert(std::string(c.text) + end, end), c.steps) << '"' << c.text << "\" " << int(end);
    }
  }
}

TEST(PositionAnswer, MustEndWithTheEndByteOfItsFamily) {
  // An answer cut off before its end byte, or ended by another byte, may have lost digits.
  EXPECT_EQ(machine::positionswert("4000", kAck), std::nullopt);
  EXPECT_EQ(machine::positionswert(std::string("4000") + kBel, kAck), std::nullopt);
  EXPECT_EQ(machine::positionswert(std::string("4000") + kCr, kAck), std::nullopt);
  EXPECT_EQ(machine::positionswert(std::string("4000") + kAck, kCr), std::nullopt);
  EXPECT_EQ(machine::positionswert("", kCr), std::nullopt);
}

}  // namespace
