// The add-in's one layer over the registry for what GetSetting and SaveSetting cannot express:
// per-project and per-list subtrees of the settings key, the IDE's own values, machine-wide data.
// Everything is text. The six classic operations never raise and never report: a read or an
// enumeration that fails gives NotFound, a write or delete that fails has no effect.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "registry/Registry.h"

namespace qv {

// What a read gives for a missing key or value, and an enumeration past its end.
inline constexpr std::string_view NotFound = "Not Found";

// The value's data as text: strings as stored, REG_DWORD as unsigned decimal with at least three
// digits ("005"), REG_BINARY as upper-case hexadecimal pairs ("0AFF00"). Values of any length.
std::string GetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName);

// valueType 4 writes a REG_DWORD (the value converted to a 32-bit integer), every other type a
// REG_SZ; the key path is created as needed and the key flushed. True when the value was stored.
bool SetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName, long valueType,
                      std::string_view value);
bool SetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName, long valueType,
                      long long value);

// The name of the index-th subkey (from 0), or NotFound.
std::string EnumRegistryKey(reg::HKEY rootKey, std::string_view subKey, long index);

// The index-th value (from 0) as {type, name, data}; data is NotFound past the last value.
std::array<std::string, 3> EnumRegistryValue(reg::HKEY rootKey, std::string_view subKey, long index);

// Whether an EnumRegistryValue result lies past the last value. Its type tells, not its data: a
// stored text may itself read "Not Found".
inline bool EndOfValues(const std::array<std::string, 3>& value) { return value[0] == "0"; }

// Deletes the key only when it has no subkeys, as the NT registry does.
void DeleteRegistryKey(reg::HKEY rootKey, std::string_view subKey);
void DeleteRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName);

// Deletes the key with everything below it. A path with an empty, "." or ".." segment is refused
// with error 5 (a name that came out empty must never widen the delete to its parent).
void DeleteRegistryTree(reg::HKEY rootKey, std::string_view subKey);

// "SOFTWARE\VB and VBA Program Settings\" + gstrAppName: the settings key, below HKEY_CURRENT_USER.
std::string SettingsRootPath();

// The settings key + "\" + subtree (a fixed path such as "Control Coder" or "ManEs148\Custom"),
// then one segment per name taken from a project or a control ("MyProject", "VB.TextBox").
// Each name must be a single key name; CheckKeyName says why not.
std::string SettingsSubkeyPath(std::string_view subtree, std::initializer_list<std::string_view> names = {});

// Raises error 5 naming the text when it cannot be one registry key name: empty, ".", "..", or
// holding a "\".
void CheckKeyName(std::string_view name);

}  // namespace qv
