#include "core/modSettings.h"

#include <string>

#include "core/DefaultSettings.h"
#include "registry/Settings.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/VbError.h"

namespace qv {

std::string gstrAppName;

std::string GetAppName() { return "Qorvanette"; }

std::string Options::ReadText(std::string_view key, std::string_view defaultText) {
  return vb::GetSetting(gstrAppName, SectionOptions, key, defaultText);
}

namespace {

constexpr std::string_view kModule = "modSettings";
// A default no stored value takes, to tell a missing key from an empty text.
constexpr std::string_view kMissing = "\x01missing";

// The stored text of a setting the store must hold: missing, error 13 naming it.
std::string RequiredText(std::string_view key) {
  std::string stored = Options::ReadText(key, kMissing);
  if (stored == kMissing)
    vb::Raise(vb::vbErrTypeMismatch, {}, "Type mismatch: the option \"" + std::string(key) + "\" is missing");
  return stored;
}

}  // namespace

std::optional<bool> FlagOfText(std::string_view text) {
  std::optional<bool> value;
  vb::Try([&] { value = vb::CBool(text); });
  return value;
}

LongOrError LongOfText(std::string_view text) {
  LongOrError result;
  if (const auto failure = vb::Try([&] { result.Value = vb::CLng(text); })) result = {0, failure->Number};
  return result;
}

std::string UnreadableOption(std::string_view key, std::string_view text, std::string_view expected) {
  return "the option \"" + std::string(key) + "\" holds \"" + std::string(text) + "\", which is " + std::string(expected);
}

void ReportUnreadableOption(long number, std::string_view key, std::string_view text, std::string_view expected,
                            std::string_view used, std::string_view module, std::string_view procedure) {
  const std::string said = UnreadableOption(key, text, expected);
  vb::Try([&] { Options::WriteText(key, used); });
  vb::ReportError(vb::VbError(static_cast<vb::ErrNumber>(number), {}, vb::ErrorDescription(static_cast<vb::ErrNumber>(number)) + ": " + said + "; " + std::string(used) + " is used instead"),
                  module, procedure);
}

bool Options::ReadFlag(std::string_view key, bool defaultValue) {
  const std::string stored = ReadText(key, FlagText(defaultValue));
  if (const auto value = FlagOfText(stored)) return *value;
  ReportUnreadableOption(vb::vbErrTypeMismatch, key, stored, ExpectedTruthValue, FlagText(defaultValue), kModule, "ReadFlag");
  return defaultValue;
}

bool Options::ReadFlag(std::string_view key) {
  const std::string stored = RequiredText(key);
  if (const auto value = FlagOfText(stored)) return *value;
  const std::optional<std::string_view> firstRun = FirstRunText(key);
  const std::optional<bool> fallback = firstRun ? FlagOfText(*firstRun) : std::nullopt;
  if (!fallback) vb::Raise(vb::vbErrTypeMismatch, {}, "Type mismatch: " + UnreadableOption(key, stored, ExpectedTruthValue));
  ReportUnreadableOption(vb::vbErrTypeMismatch, key, stored, ExpectedTruthValue, *firstRun, kModule, "ReadFlag");
  return *fallback;
}

long Options::ReadLong(std::string_view key) {
  const std::string stored = RequiredText(key);
  const LongOrError number = LongOfText(stored);
  if (!number.Error) return number.Value;
  const std::optional<std::string_view> firstRun = FirstRunText(key);
  const LongOrError fallback = firstRun ? LongOfText(*firstRun) : LongOrError{0, vb::vbErrTypeMismatch};
  if (fallback.Error)
    vb::Raise(static_cast<vb::ErrNumber>(number.Error), {},
              vb::ErrorDescription(static_cast<vb::ErrNumber>(number.Error)) + ": " + UnreadableOption(key, stored, ExpectedWholeNumber));
  ReportUnreadableOption(number.Error, key, stored, ExpectedWholeNumber, *firstRun, kModule, "ReadLong");
  return fallback.Value;
}

long Options::ReadLong(std::string_view key, long defaultValue) {
  const std::string stored = ReadText(key, std::to_string(defaultValue));
  const LongOrError number = LongOfText(stored);
  if (!number.Error) return number.Value;
  ReportUnreadableOption(number.Error, key, stored, ExpectedWholeNumber, std::to_string(defaultValue), kModule, "ReadLong");
  return defaultValue;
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
