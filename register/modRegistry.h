// Register's own registry writer: the one registry call the program makes.
#pragma once

#include <string_view>

#include "registry/Registry.h"

namespace qvregister {

// Creates every missing level of the key path, then writes the value: type 4 as a DWORD, any
// other type as a string value (type 1 with its terminating NUL); an empty value name writes the
// key's default value. The key is flushed and closed. A registry call that fails raises a
// VbError naming the key, so that the caller can tell the user nothing was configured.
void SetRegistryValue(reg::HKEY rootKey, std::string_view keyPath, std::string_view valueName, long valueType,
                      std::string_view value);

}  // namespace qvregister
