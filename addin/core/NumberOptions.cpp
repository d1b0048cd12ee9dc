#include "core/NumberOptions.h"

#include <optional>
#include <string>

#include "core/DefaultSettings.h"
#include "core/modSettings.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "NumberOptions";

// The value the first-run defaults give a key of "Options" as a number, the latest step's when
// several set it; 0 when none does.
long FirstRunNumber(std::string_view key) {
  std::optional<std::string_view> value;
  for (const DefaultSettingRow& row : DefaultSettingRows())
    if (row.Action == DefaultAction::Set && row.Suffix.empty() && row.Key == key) value = row.Value;
  return value && vb::IsNumeric(*value) ? vb::CLng(*value) : 0;
}

}  // namespace

long ReadNumberOption(std::string_view key) { return ReadNumberOption(key, FirstRunNumber(key)); }

long ReadNumberOption(std::string_view key, long whenMissing) {
  const std::string stored = Options::ReadText(key, std::to_string(whenMissing));
  const LongOrError number = LongOfText(stored);
  if (!number.Error) return number.Value;
  const long firstRun = FirstRunNumber(key);
  ReportUnreadableOption(number.Error, key, stored, ExpectedWholeNumber, std::to_string(firstRun), kModule, "ReadNumberOption");
  return firstRun;
}

}  // namespace qv
