/*
 * Writes one registry value per call, carrying a single status through write and flush so that the
 * first registry call to fail is the one reported.
 */
#include "modRegistry.h"

#include <cstdint>
#include <string>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"

namespace qvregister {

namespace {

[[noreturn]] void Failed(std::string_view what, std::string_view keyPath, long status) {
  vb::Raise(vb::vbErrPathFileAccess, "modRegistry.SetRegistryValue",
            std::string(what) + " " + std::string(keyPath) + " (error " + std::to_string(status) + ")");
}

}  // namespace

void SetRegistryValue(reg::HKEY rootKey, std::string_view keyPath, std::string_view valueName, long valueType,
                      std::string_view value) {
  reg::HKEY key = 0;
  unsigned long disposition = 0;
  long status = reg::RegCreateKeyEx(rootKey, std::string(keyPath), 0, "", reg::REG_OPTION_NON_VOLATILE,
                                    reg::KEY_ALL_ACCESS, nullptr, &key, &disposition);
  // No key is open at this point, so raising here leaves no handle behind.
  if (status != reg::ERROR_SUCCESS) Failed("Could not create the key", keyPath, status);
  if (valueType == reg::REG_DWORD) {
    // The text is converted to a number and kept as its 32-bit pattern, so "-1" is stored as
    // 4294967295.
    const std::uint32_t number = static_cast<std::uint32_t>(vb::CLng(value));
    status = reg::RegSetValueEx(key, std::string(valueName), 0, reg::REG_DWORD,
                                reinterpret_cast<const unsigned char*>(&number), sizeof number);
  } else {
    std::string data(value);
    // The size passed below counts this NUL: "abc" is written as 4 bytes, an empty value as 1.
    if (valueType == reg::REG_SZ) data.push_back('\0');
    status = reg::RegSetValueEx(key, std::string(valueName), 0, reg::REG_SZ,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<unsigned long>(data.size()));
  }
  // Skipped after a failed write, whose status the flush would otherwise overwrite.
  if (status == reg::ERROR_SUCCESS) status = reg::RegFlushKey(key);
  reg::RegCloseKey(key);
  // Raised only after the close, because Failed never returns.
  if (status != reg::ERROR_SUCCESS) Failed("Could not write to the key", keyPath, status);
}

}  // namespace qvregister
