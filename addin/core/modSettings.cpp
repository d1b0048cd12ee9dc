#include "core/modSettings.h"

#include <set>
#include <string>

#include "core/DefaultSettings.h"
#include "registry/Settings.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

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

bool gDefaultsUnsaved = false;

// The stored text of a key, or none where the store holds a value that is no text of this code page
// (binary data, a text written in another code page). That value is the user's, so it stays in the
// store; the read reports it under module.procedure, once a session for each key, and goes on with
// `used`. With no `used` to go on with, the store's error 13 stands.
std::optional<std::string> TextOrReport(std::string_view section, std::string_view key, std::string_view defaultText,
                                        std::optional<std::string_view> used, std::string_view procedure) {
  std::optional<std::string> stored;
  const std::optional<vb::VbError> failure =
      vb::Try([&] { stored = vb::GetSetting(gstrAppName, section, key, defaultText); });
  if (!failure) return stored;
  // A store that fails to read after the first run told it could not save: told already.
  if (failure->Number == vb::vbErrPathFileAccess && gDefaultsUnsaved && used) return std::nullopt;
  if (failure->Number != vb::vbErrTypeMismatch || !used) throw *failure;
  static std::set<std::string, std::less<>> reported;
  if (reported.emplace(std::string(section) + "\\" + std::string(key)).second)
    vb::ReportError(vb::VbError(vb::vbErrTypeMismatch, {}, failure->Description + "; " + std::string(*used) + " is used instead"),
                    kModule, procedure);
  return std::nullopt;
}

// The stored text of a setting the store must hold: missing, error 13 naming it; none where it
// holds no text and `used` (the first-run value, where it reads) can stand for it. After a first
// run that could not save its defaults, `used` stands for a setting it left out too.
std::optional<std::string> RequiredText(std::string_view key, std::optional<std::string_view> used, std::string_view procedure) {
  std::optional<std::string> stored = TextOrReport(SectionOptions, key, kMissing, used, procedure);
  if (stored == kMissing && gDefaultsUnsaved && used) return std::nullopt;
  if (stored == kMissing)
    vb::Raise(vb::vbErrTypeMismatch, {}, "Type mismatch: the option \"" + std::string(key) + "\" is missing");
  return stored;
}

}  // namespace

void SetDefaultsUnsaved(bool unsaved) { gDefaultsUnsaved = unsaved; }

bool Options::Holds(std::string_view key) { return ReadText(key, kMissing) != kMissing; }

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

namespace {

void ReportUnreadable(std::string_view section, long number, std::string_view key, std::string_view text,
                      std::string_view expected, std::string_view used, std::string_view module,
                      std::string_view procedure) {
  const std::string said = UnreadableOption(key, text, expected);
  vb::Try([&] { vb::SaveSetting(gstrAppName, section, key, used); });
  vb::ReportError(vb::VbError(static_cast<vb::ErrNumber>(number), {}, vb::ErrorDescription(static_cast<vb::ErrNumber>(number)) + ": " + said + "; " + std::string(used) + " is used instead"),
                  module, procedure);
}

}  // namespace

void ReportUnreadableOption(long number, std::string_view key, std::string_view text, std::string_view expected,
                            std::string_view used, std::string_view module, std::string_view procedure) {
  ReportUnreadable(SectionOptions, number, key, text, expected, used, module, procedure);
}

bool ReadSectionFlag(std::string_view section, std::string_view key, bool defaultValue) {
  const std::optional<std::string> stored =
      TextOrReport(section, key, FlagText(defaultValue), FlagText(defaultValue), "ReadFlag");
  if (!stored) return defaultValue;
  if (const auto value = FlagOfText(*stored)) return *value;
  ReportUnreadable(section, vb::vbErrTypeMismatch, key, *stored, ExpectedTruthValue, FlagText(defaultValue), kModule,
                   "ReadFlag");
  return defaultValue;
}

bool Options::ReadFlag(std::string_view key, bool defaultValue) { return ReadSectionFlag(SectionOptions, key, defaultValue); }

bool Options::ReadFlag(std::string_view key) {
  const std::optional<std::string_view> firstRun = FirstRunText(key);
  const std::optional<bool> fallback = firstRun ? FlagOfText(*firstRun) : std::nullopt;
  const std::optional<std::string> text = RequiredText(key, fallback ? firstRun : std::nullopt, "ReadFlag");
  if (!text) return *fallback;
  const std::string& stored = *text;
  if (const auto value = FlagOfText(stored)) return *value;
  if (!fallback) vb::Raise(vb::vbErrTypeMismatch, {}, "Type mismatch: " + UnreadableOption(key, stored, ExpectedTruthValue));
  ReportUnreadableOption(vb::vbErrTypeMismatch, key, stored, ExpectedTruthValue, *firstRun, kModule, "ReadFlag");
  return *fallback;
}

long Options::ReadLong(std::string_view key) {
  const std::optional<std::string_view> firstRun = FirstRunText(key);
  const LongOrError fallback = firstRun ? LongOfText(*firstRun) : LongOrError{0, vb::vbErrTypeMismatch};
  const std::optional<std::string> text = RequiredText(key, fallback.Error ? std::nullopt : firstRun, "ReadLong");
  if (!text) return fallback.Value;
  const std::string& stored = *text;
  const LongOrError number = LongOfText(stored);
  if (!number.Error) return number.Value;
  if (fallback.Error)
    vb::Raise(static_cast<vb::ErrNumber>(number.Error), {},
              vb::ErrorDescription(static_cast<vb::ErrNumber>(number.Error)) + ": " + UnreadableOption(key, stored, ExpectedWholeNumber));
  ReportUnreadableOption(number.Error, key, stored, ExpectedWholeNumber, *firstRun, kModule, "ReadLong");
  return fallback.Value;
}

long Options::ReadLong(std::string_view key, long defaultValue) {
  const std::string used = std::to_string(defaultValue);
  const std::optional<std::string> text = TextOrReport(SectionOptions, key, used, used, "ReadLong");
  if (!text) return defaultValue;
  const std::string& stored = *text;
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
