#include "core/modEncryption.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "core/modSettings.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modE";
constexpr size_t kMaxKeyLength = 17;

// The cipher's state, fresh for every call.
class Pc1 {
 public:
  explicit Pc1(std::string_view key) {
    for (size_t i = 0; i < key.size() && i < k_.size(); ++i) k_[i] = static_cast<std::uint8_t>(key[i]);
  }

  // One byte of key stream, high and low halves xor-ed together, then the key follows the plain
  // byte.
  std::uint8_t Encipher(std::uint8_t p) {
    const std::uint8_t stream = NextStream();
    FeedBack(p);
    return static_cast<std::uint8_t>(p ^ stream);
  }
  std::uint8_t Decipher(std::uint8_t c) {
    const std::uint8_t p = static_cast<std::uint8_t>(c ^ NextStream());
    FeedBack(p);
    return p;
  }

 private:
  std::uint8_t NextStream() {
    MixKeyWord();
    return static_cast<std::uint8_t>((key_ >> 8) ^ (key_ & 0xFF));
  }

  void FeedBack(std::uint8_t p) {
    for (auto& k : k_) k ^= p;
  }

  void MixKeyWord() {
    w_[0] = static_cast<std::uint16_t>(k_[0] * 256 + k_[1]);
    StepKeyState();
    key_ = r_;
    for (int j = 1; j <= 7; ++j) {
      w_[j] = static_cast<std::uint16_t>(w_[j - 1] ^ (k_[2 * j] * 256 + k_[2 * j + 1]));
      StepKeyState();
      key_ ^= r_;
    }
    n_ = 0;
  }

  void StepKeyState() {
    std::uint16_t d = static_cast<std::uint16_t>(x_ + n_);
    std::uint16_t a = w_[n_];
    std::uint16_t c = 346;
    const std::uint16_t b = 20021;
    std::swap(a, s_);
    std::swap(a, d);
    if (a != 0) a = static_cast<std::uint16_t>(a * b);
    std::swap(a, c);
    a = static_cast<std::uint16_t>(a * s_);
    c = static_cast<std::uint16_t>(a + c);
    std::swap(a, s_);
    a = static_cast<std::uint16_t>(a * b);
    d = static_cast<std::uint16_t>(c + d);
    a = static_cast<std::uint16_t>(a + 1);
    x_ = d;
    w_[n_] = a;
    r_ = static_cast<std::uint16_t>(a ^ d);
    ++n_;
  }

  std::array<std::uint8_t, 16> k_{};
  std::array<std::uint16_t, 8> w_{};
  std::uint16_t x_ = 0, s_ = 0, r_ = 0, key_ = 0;
  int n_ = 0;
};

// A report names where the cipher failed and how long its inputs were; never the key or the text
// in any form, since both are secrets.
std::string Lengths(std::string_view key, std::string_view text) {
  return " - 0 - key of " + std::to_string(key.size()) + " characters - text of " + std::to_string(text.size()) +
         " characters";
}

void CheckKey(std::string_view key) {
  if (key.size() > kMaxKeyLength) vb::Raise(vb::vbErrSubscriptOutOfRange);
}

}  // namespace

std::string EncryptText(std::string_view key, std::string_view plainText) {
  std::string letters;
  vb::Guard(kModule, "Num2Letter" + Lengths(key, plainText), [&] {
    CheckKey(key);
    Pc1 cipher(key);
    letters.reserve(plainText.size() * 2);
    for (char ch : plainText) {
      const std::uint8_t b = cipher.Encipher(static_cast<std::uint8_t>(ch));
      letters += static_cast<char>('a' + (b >> 4));
      letters += static_cast<char>('a' + (b & 0x0F));
    }
  });
  return letters;
}

std::string DecryptText(std::string_view key, std::string_view letterText) {
  std::string plain;
  vb::Guard(kModule, "IsModuleHeaderDefined - 0", [&] {
    CheckKey(key);
    Pc1 cipher(key);
    plain.reserve(letterText.size() / 2 + 1);
    for (size_t i = 0; i < letterText.size(); i += 2) {
      // Letters the cipher never writes are taken as they come; a lone last letter stands for
      // both halves. The result is then not meaningful, but nothing fails.
      const int high = static_cast<unsigned char>(letterText[i]) - 'a';
      const int low = static_cast<unsigned char>(i + 1 < letterText.size() ? letterText[i + 1] : letterText[i]) - 'a';
      plain += static_cast<char>(cipher.Decipher(static_cast<std::uint8_t>(high * 16 + low)));
    }
  });
  return plain;
}

std::string SourceSafeCipherKey() {
  std::string key(SourceSafeCipherKeyDefault);
  vb::Try([&] { key = Options::ReadText(SourceSafeCipherKeySetting, SourceSafeCipherKeyDefault); });
  return key;
}

}  // namespace qv
