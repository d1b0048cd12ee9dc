// Whole lists out of the registry below HKEY_CURRENT_USER, read the way the stores of the tools
// read them: subkeys by index from 0 until "Not Found", values until the first whose data reads
// "Not Found".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

std::vector<std::string> SubkeyNames(std::string_view keyPath);
std::vector<std::pair<std::string, std::string>> ValuesOf(std::string_view keyPath);
// Whether one of the key's subkeys bears exactly that name (letter case counts).
bool HasSubkeyNamed(std::string_view keyPath, std::string_view name);
// Makes the key at target hold exactly what the key at source holds: its values and its subkeys
// with their values (one level down), in source's order; the target's own content goes. One
// transaction: a failure leaves the target as it was. A key copied onto itself stays.
void CopyKeyOver(std::string_view target, std::string_view source);
// A REG_SZ write that raises (error 5 naming the value) when the registry refuses it, so that a
// transaction around it is undone.
void WriteRegistryText(std::string_view keyPath, std::string_view name, std::string_view text);

}  // namespace qv
