// The Auto Documentor's settings, section "Options": every key in one place, with the text each
// reader assumes when the key is missing. The Setup window edits all of them but the work folder.
#pragma once

#include <string_view>

namespace qv::documentor {

// Full path of the help compiler; blank means the pages are made but not compiled.
inline constexpr std::string_view KeyCompilerPath = "dszfsdfsdf295dsfgsdf";
// Appended to the add-in's folder: where a run writes its pages ("\HTML Files\").
inline constexpr std::string_view KeyWorkFolder = "sdfgfsdgsdfg329dfgsdfgfsdg";
inline constexpr std::string_view KeyIncludeSourceCode = "sdfgsdfgsdfg550dsfgdsfgdfg";
inline constexpr std::string_view KeyOnlyPublicMembers = "fdgsdfgsdfg401dzfgsdfgsdfg";
inline constexpr std::string_view KeyRemoveEmptyTables = "f445dsgsdfgsdfgsdfg";
inline constexpr std::string_view KeyStats = "ef3oocm4cmd53cd";
inline constexpr std::string_view KeyShowProgress = "asdf591adfsdsffas";
inline constexpr std::string_view KeySortTables = "wergegf456dsfgvsd6fbgs";
inline constexpr std::string_view KeyRememberSelections = "45rtgfhbgf56fr5bxdfgh";
// The overview page's sections shown when it opens.
inline constexpr std::string_view KeyDefaultProcedures = "uiofdyth567swfvacykrntb";
inline constexpr std::string_view KeyDefaultProperties = "ufntafb347vd8ftr";
inline constexpr std::string_view KeyDefaultModuleVariables = "tgse5rgf7jber8tcaqre";
inline constexpr std::string_view KeyDefaultEnums = "er\xA3" "55%VEW%GG^\xA3%vs8erg";
inline constexpr std::string_view KeyDefaultEvents = "rthb4\xA3%^&serf7erv";
inline constexpr std::string_view KeyDefaultUDTs = "gfhdrtbv456wbghwrty$%&";
inline constexpr std::string_view KeyDefaultConstants = "dfgvsdgvstrgwg45656dfgsdgsd";
inline constexpr std::string_view KeyDefaultSourceCode = "qw4etrke45wgj4uer";

// The tool word the template check names, and the window name of its geometry.
inline constexpr std::string_view ToolWord = "AutoDocumentor";
inline constexpr std::string_view WindowName = "Auto Documentor";
inline constexpr std::string_view SetupWindowName = "srthsrtg500sfrgjnsreg";

}  // namespace qv::documentor
