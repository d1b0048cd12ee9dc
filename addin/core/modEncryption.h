// modEncryption: the settings cipher that keeps secrets (the SourceSafe user name and password)
// out of the settings store in plain. PC1 with a 128-bit key (multipliers 20021 and 346); every
// cipher byte is written as two letters "a" to "p", high half first.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Only the first 16 key characters take part; a 17th is allowed and ignored, 18 or more is an
// error (reported, result ""). Texts are single bytes of the Windows code page, NUL included.
std::string EncryptText(std::string_view key, std::string_view plainText);
std::string DecryptText(std::string_view key, std::string_view letterText);

// The key the SourceSafe options and tools encipher their user name and password with. It is a
// setting ("Options", SourceSafeCipherKeySetting) whose default is the key those values have
// always been stored under, so stored values stay readable and a site can choose its own.
inline constexpr std::string_view SourceSafeCipherKeySetting = "SourceSafeCipherKey";
inline constexpr std::string_view SourceSafeCipherKeyDefault = "Zp7%Kw@e2Tj\xA7Hb5?x";
std::string SourceSafeCipherKey();

}  // namespace qv
