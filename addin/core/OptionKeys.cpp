#include "core/OptionKeys.h"

#include "vbrt/Conversions.h"

namespace qv {

bool FlagSetting::Read() const { return vb::CBool(Options::ReadText(Key, Default)); }

bool StateSetting::Read() const { return vb::Val(Options::ReadText(Key, Default)) != 0; }

long NumberSetting::Read() const { return vb::CLng(Options::ReadText(Key, Default)); }

}  // namespace qv
