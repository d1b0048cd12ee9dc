#include "database/StoredPassword.h"

#include "core/modEncryption.h"
#include "core/modSettings.h"

namespace qv {
namespace {

// Enciphered values carry this mark before their letters ("a" to "p").
constexpr std::string_view kMark = "enc:";

}  // namespace

std::string ReadStoredPassword(std::string_view key) {
  const std::string stored = Options::ReadText(key);
  if (stored.rfind(kMark, 0) != 0) return stored;
  return DecryptText(SourceSafeCipherKey(), std::string_view(stored).substr(kMark.size()));
}

void WriteStoredPassword(std::string_view key, std::string_view password) {
  Options::WriteText(key, password.empty() ? std::string() : std::string(kMark) + EncryptText(SourceSafeCipherKey(), password));
}

}  // namespace qv
