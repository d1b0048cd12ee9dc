// The settings cipher: its letter form, the key rules, exact round trips, and reports that never
// carry a secret.
#include <regex>

#include "CoreTest.h"
#include "core/modEncryption.h"

namespace qv::test {
namespace {

class CipherTest : public CoreTest {};

TEST_F(CipherTest, LetterFormAndKeyRules) {
  EXPECT_EQ(EncryptText("key", ""), "");
  EXPECT_EQ(DecryptText("key", ""), "");

  const std::string letters = EncryptText("Zp7%Kw@e2Tj\xA7Hb5?x", "scott");
  EXPECT_EQ(letters.size(), 10u);
  EXPECT_TRUE(std::regex_match(letters, std::regex("[a-p]*")));
  EXPECT_EQ(EncryptText("Zp7%Kw@e2Tj\xA7Hb5?x", "scott"), letters);  // no random element

  // Only sixteen key characters count; a short key is one padded with NULs.
  EXPECT_EQ(EncryptText("ABCDEFGHIJKLMNOPq", "secret"), EncryptText("ABCDEFGHIJKLMNOPr", "secret"));
  EXPECT_EQ(EncryptText("short", "secret"), EncryptText(std::string("short") + std::string(11, '\0'), "secret"));
  EXPECT_NE(EncryptText("short", "secret"), EncryptText("shorT", "secret"));
  EXPECT_EQ(EncryptText("", "x").size(), 2u);
  EXPECT_TRUE(reports.empty());
}

// Round trips hold for any key stream; these letters pin the stream to PC1's own, so that values
// stored by earlier installations stay readable.
TEST_F(CipherTest, KnownLetters) {
  EXPECT_EQ(EncryptText("Zp7%Kw@e2Tj\xA7Hb5?x", "scott"), "dkpmolflgf");
  EXPECT_EQ(EncryptText("", "password"), "beaafbfapffahmpj");
  EXPECT_EQ(DecryptText("", "beaafbfapffahmpj"), "password");
}

TEST_F(CipherTest, EveryByteValueRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (const std::string& key : {std::string("Zp7%Kw@e2Tj\xA7Hb5?x"), std::string(), std::string(16, '\xFF')}) {
    EXPECT_EQ(DecryptText(key, EncryptText(key, all)), all);
    EXPECT_EQ(DecryptText(key, EncryptText(key, std::string(1, '\0'))), std::string(1, '\0'));
  }
  // A wrong key does not give the text back.
  EXPECT_NE(DecryptText("other", EncryptText("key", "password")), "password");
}

TEST_F(CipherTest, AReportNamesLengthsButNeitherKeyNorText) {
  const std::string key = "K3y-0f-18-chars!!!";  // one character too many
  ASSERT_EQ(key.size(), 18u);
  const std::string plain = "hunter2";
  EXPECT_EQ(EncryptText(key, plain), "");
  ASSERT_EQ(reports.size(), 1u);
  const std::string& source = reports[0].Source;
  EXPECT_EQ(source, ".modE.Num2Letter - 0 - key of 18 characters - text of 7 characters");

  // Nor in the old scramble (odd positions lowered by 1, even ones raised by 2).
  auto scrambled = [](std::string s) {
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(s[i] + (i % 2 == 0 ? -1 : 2));
    return s;
  };
  for (const std::string& secret : {key, plain, scrambled(key), scrambled(plain)})
    EXPECT_EQ(source.find(secret), std::string::npos) << secret;
  EXPECT_EQ(reports[0].Description.find(plain), std::string::npos);

  EXPECT_EQ(DecryptText(key, "abcd"), "");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].Source, ".modE.IsModuleHeaderDefined - 0");
}

TEST_F(CipherTest, SourceSafeKeyIsASettingWithTheOldKeyAsDefault) {
  EXPECT_EQ(SourceSafeCipherKey(), "Zp7%Kw@e2Tj\xA7Hb5?x");
  // A value stored under the old key reads back through the setting's default.
  const std::string stored = EncryptText("Zp7%Kw@e2Tj\xA7Hb5?x", "vssuser");
  EXPECT_EQ(DecryptText(SourceSafeCipherKey(), stored), "vssuser");

  Options::WriteText(SourceSafeCipherKeySetting, "site key");
  EXPECT_EQ(SourceSafeCipherKey(), "site key");
}

}  // namespace
}  // namespace qv::test
