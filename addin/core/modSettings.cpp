#include "core/modSettings.h"

#include <string>

#include "registry/Settings.h"
#include "vbrt/Conversions.h"

namespace qv {

std::string gstrAppName;

std::string GetAppName() { return "Qorvanette"; }

std::string Options::ReadText(std::string_view key, std::string_view defaultText) {
  return vb::GetSetting(gstrAppName, SectionOptions, key, defaultText);
}

bool Options::ReadFlag(std::string_view key, bool defaultValue) {
  return vb::CBool(ReadText(key, FlagText(defaultValue)));
}

long Options::ReadLong(std::string_view key, long defaultValue) {
  return vb::CLng(ReadText(key, std::to_string(defaultValue)));
}

void Options::WriteText(std::string_view key, std::string_view text) {
  vb::SaveSetting(gstrAppName, SectionOptions, key, text);
}

void Options::WriteFlag(std::string_view key, bool value) { WriteText(key, FlagText(value)); }

void Options::WriteLong(std::string_view key, long value) { WriteText(key, std::to_string(value)); }

SettingsList ReadList(std::string_view section) {
  auto rows = vb::GetAllSettings(gstrAppName, section);
  return rows ? std::move(*rows) : SettingsList{};
}

}  // namespace qv
