// VB's settings functions: GetSetting, SaveSetting, GetAllSettings and DeleteSetting, storing text
// values (REG_SZ) under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<app>\<section>.
// Each call reaches the store before it returns; SaveSetting and DeleteSetting are one transaction
// each unless a reg::Transaction is open. A failure of the store file raises error 75 naming it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vb {

// The caller's default when the section or the value does not exist; nothing is created.
std::string GetSetting(std::string_view appName, std::string_view section, std::string_view key,
                       std::string_view defaultValue = "");

// Creates the application and section keys as needed; a rewritten value keeps its place.
void SaveSetting(std::string_view appName, std::string_view section, std::string_view key, std::string_view setting);

// nullopt when the section is missing or holds no values (VB returns Empty); else pairs in store order
std::optional<std::vector<std::pair<std::string, std::string>>> GetAllSettings(std::string_view appName,
                                                                               std::string_view section);

// Error 5 when what is named does not exist. A section goes with everything below it.
void DeleteSetting(std::string_view appName);
void DeleteSetting(std::string_view appName, std::string_view section);
void DeleteSetting(std::string_view appName, std::string_view section, std::string_view key);

}  // namespace vb
