// The limits VB loads and compiles by, which every tool that writes code keeps to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codemodel/VbLimits.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

// The one line-length rule every writer counts by: characters, in every code page.
TEST(VbLimits, TheLineLengthRuleCountsCharacters) {
  const struct {
    unsigned codePage;
    std::string unit;
  } pages[] = {{1252, "r"}, {932, "\x95\x5C"}, {949, "\xC7\xD1"}};
  for (const auto& page : pages) {
    const qvtest::CodePageInForce inForce(page.codePage);
    SCOPED_TRACE(page.codePage);
    std::string under;
    for (int i = 0; i < kVbMaxLineLength; ++i) under += page.unit;
    const std::string over = under + page.unit;
    EXPECT_EQ(LineLength(under), 1023);
    EXPECT_TRUE(FitsOnLine(under));
    EXPECT_EQ(VbLimitBreach(std::vector<std::string>{under}), "");
    EXPECT_FALSE(FitsOnLine(over));
    EXPECT_EQ(VbLimitBreach(std::vector<std::string>{"x", over}), "a line of 1024 characters, and VB takes at most 1023");
    EXPECT_EQ(LengthWithinLine(2000, "\t'" + page.unit), 1020);
  }
}

}  // namespace
}  // namespace qv::test
