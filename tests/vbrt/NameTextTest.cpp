// A name's prefix, words and capitals, and a path's last step, read by character: the second byte
// of a double-byte character is never a capital, a "_" or a "\".
#include <gtest/gtest.h>

#include <string>

#include "support/CodePageInForce.h"
#include "support/TrailByteNames.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/Text.h"

namespace {

// Puts a code page in force, then checks the name and path helpers on byte strings whose expected
// offsets are worked out from the word's length. One test draws its words and pages from a shared
// table, the other spells out its own bytes to check capitalising.
constexpr auto npos = std::string::npos;

TEST(NameText, TrailBytesAreNeitherCapitalsNorUnderscoresNorSeparators) {
  for (const auto& row : qvtest::kTrailByteNames) {
    qvtest::CodePageInForce page(row.codePage);
    SCOPED_TRACE(row.shown);
    const std::string& w = row.word;
    // The offsets and the parity check below hold only if the word is made wholly of two-byte
    // characters.
    EXPECT_EQ(vb::CharCount(w) * 2, w.size());
    EXPECT_EQ(vb::FirstCapital(w), npos);
    EXPECT_EQ(vb::FirstCapital("cnt" + w + "Total"), 3 + w.size());
    EXPECT_EQ(vb::FindUnderscore(w), npos);
    EXPECT_EQ(vb::FindUnderscore("cmd" + w + "_Helper"), 3 + w.size());
    EXPECT_EQ(vb::CapitalAfterUnderscores(w + "open_x" + w + "bc_" + w), w + "open_X" + w + "bc_" + w);
    EXPECT_EQ(vb::CapitalFirst(w + "a"), w + "a");
    EXPECT_EQ(vb::LastPathSeparator(w), npos);
    // The drive prefix fills bytes 0 to 2, so with a four-byte word the last separator is at 7.
    EXPECT_EQ(vb::LastPathSeparator("C:\\" + w + "\\" + w + ".bas"), 3 + w.size());
    EXPECT_EQ(vb::LastPathSeparator("abc/" + w), 3u);
    EXPECT_FALSE(vb::EndsInPathSeparator("abc\\" + w));
    EXPECT_TRUE(vb::EndsInPathSeparator("abc\\" + w + "\\"));
    EXPECT_EQ(vb::NameEnd(w + " x", 0), w.size());
    EXPECT_EQ(vb::NameStart("x " + w, w.size() + 2), 2u);
    // Rounds down to the lead byte: offsets 2 and 3 both give 2.
    for (std::size_t at = 0; at < w.size(); ++at) EXPECT_EQ(vb::CharStartOf(w, at), at - at % 2) << at;
  }
}

TEST(NameText, AFullWidthLetterAfterAnUnderscoreIsCapitalisedWhole) {
  qvtest::CodePageInForce page(932);
  // ａ 8281 -> Ａ 8260; a single-byte page capitalises its own letters.
  EXPECT_EQ(vb::CapitalAfterUnderscores("a_\x82\x81x_b"), "a_\x82\x60x_B");
  EXPECT_EQ(vb::CapitalFirst("\x82\x81x"), "\x82\x60x");
  qvtest::CodePageInForce western(1252);
  // Only the first \xE9 follows an underscore, so the second stays small; the closing underscore
  // has nothing after it to capitalise.
  EXPECT_EQ(vb::CapitalAfterUnderscores("m_\xE9t\xE9_x_"), "m_\xC9t\xE9_X_");
  EXPECT_EQ(vb::FirstCapital("m_\xC9tat"), npos);
  EXPECT_EQ(vb::FirstCapital("strName"), 3u);
}

}  // namespace
