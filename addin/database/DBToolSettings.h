// The settings of "Options" that the DB Class Generator and the DB Scripter read in their windows
// and keep in their Options windows, each named here once with its default.
#pragma once

#include "core/OptionKeys.h"

namespace qv::setting {

// DB Class Generator: the login, the timeouts in seconds, and what a generated class holds. The
// check boxes hold "1" or "0".
inline constexpr TextSetting ClassGeneratorUser{ClassGeneratorUserKey};
inline constexpr TextSetting ClassGeneratorPassword{ClassGeneratorPasswordKey};
inline constexpr TextSetting ClassGeneratorConnectionTimeout{ClassGeneratorConnectionTimeoutKey};
inline constexpr TextSetting ClassGeneratorCommandTimeout{ClassGeneratorCommandTimeoutKey};
inline constexpr TextSetting ClassGeneratorRemoveDash{ClassGeneratorRemoveDashKey};
inline constexpr TextSetting ClassGeneratorNextCharUpper{ClassGeneratorNextCharUpperKey};
inline constexpr TextSetting ClassGeneratorCreateDefaults{ClassGeneratorCreateDefaultsKey};
inline constexpr TextSetting ClassGeneratorCreateCollection{ClassGeneratorCreateCollectionKey};
inline constexpr TextSetting ClassGeneratorErrorHandling{ClassGeneratorErrorHandlingKey};

// DB Scripter: the script file, the clear-down entry (list place from 0) and the login the window
// opens with (missing, they read as empty, as they always have), and the timeouts in seconds.
inline constexpr TextSetting ScripterFile{ScripterFileKey, NoDefault{}};
inline constexpr TextSetting ScripterClearDown{ScripterClearDownKey, NoDefault{}};
inline constexpr TextSetting ScripterUser{ScripterUserKey, NoDefault{}};
inline constexpr TextSetting ScripterConnectionTimeout{ScripterConnectionTimeoutKey};
inline constexpr TextSetting ScripterCommandTimeout{ScripterCommandTimeoutKey};

}  // namespace qv::setting
