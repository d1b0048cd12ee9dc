/*
 * Reads a maker's address, starting from the default so that a failed read leaves it standing.
 */
#include "core/MakerAddresses.h"

#include "core/modSettings.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

std::string ReadAddress(const MakerAddress& address) {
  std::string text(address.Default);
  vb::Try([&] { text = Options::ReadText(address.Key, address.Default); });
  return text;
}

}  // namespace qv
