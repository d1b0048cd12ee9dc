// The settings of "Options" that the DB Class Generator and the DB Scripter read in their windows
// and keep in their Options windows, each named here once with its default.
#pragma once

#include "core/OptionKeys.h"

namespace qv::setting {

// DB Class Generator: the login, the timeouts in seconds, and what a generated class holds. The
// check boxes hold "1" or "0".
inline constexpr TextSetting ClassGeneratorUser{"re487tewertwrtert", "SA"};
inline constexpr TextSetting ClassGeneratorPassword{"slkxdnmrsdfgre456", ""};
inline constexpr TextSetting ClassGeneratorConnectionTimeout{"ert505wretwretwret", "30"};
inline constexpr TextSetting ClassGeneratorCommandTimeout{"surhgsredfh546gsfdg", "30"};
inline constexpr TextSetting ClassGeneratorRemoveDash{"sdfgsdfg723djfgnsdfg", "1"};
inline constexpr TextSetting ClassGeneratorNextCharUpper{"s823dfgdfgsdfgsdfgsdfg", "1"};
inline constexpr TextSetting ClassGeneratorCreateDefaults{"xsdfhgfgh1111dfghfghdfgh", "0"};
inline constexpr TextSetting ClassGeneratorCreateCollection{"rthrthaedrfa875redsf", "1"};
inline constexpr TextSetting ClassGeneratorErrorHandling{"edwqasf1234gdfgsdfgsdfgrth", "0"};

// DB Scripter: the script file, the clear-down entry (list place from 0) and the login the window
// opens with (missing, they read as empty, as they always have), and the timeouts in seconds.
inline constexpr TextSetting ScripterFile{"DDaScDF113", ""};
inline constexpr TextSetting ScripterClearDown{"DDaScOA114", ""};
inline constexpr TextSetting ScripterUser{"DDaScDU115", ""};
inline constexpr TextSetting ScripterConnectionTimeout{"aiwera45dieuf", "30"};
inline constexpr TextSetting ScripterCommandTimeout{"wae456faediruf", "30"};

}  // namespace qv::setting
