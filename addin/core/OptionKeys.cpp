/*
 * Reads flags, check box states and numbers; for flags and numbers an empty Default selects the
 * Options call that takes no fallback.
 */
#include "core/OptionKeys.h"


namespace qv {

template <>
bool FlagSetting::Read() const {
  return Default.empty() ? Options::ReadFlag(Key) : Options::ReadFlag(Key, FlagOfText(Default).value_or(false));
}

template <>
bool StateSetting::Read() const { return Options::ReadFlag(Key, FlagOfText(Default).value_or(false)); }

template <>
long NumberSetting::Read() const { return Default.empty() ? Options::ReadLong(Key) : Options::ReadLong(Key, LongOfText(Default).Value); }

}  // namespace qv
