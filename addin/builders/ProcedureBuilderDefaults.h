// The Procedure Builder's per-project defaults: one registry key per project name (and one shared
// "Any Project" entry) below the settings key, holding up to eighteen text values. The options
// dialog writes whole entries; the dialog and the Procedure Builder read them value by value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The value names, in the order every write of an entry stores them.
inline constexpr std::string_view PBDefScope = "PBDS37";          // "0" Private, "1" Public
inline constexpr std::string_view PBDefKind = "PBDT38";           // "0" Sub, "1" Function
inline constexpr std::string_view PBDefReturnType = "PBDR39";     // a Function's only
inline constexpr std::string_view PBDefErrorHandler = "PBDE40";   // "", "Show", "Raise", "Next", "Blank"
inline constexpr std::string_view PBDefName[3] = {"ee1", "ceT2", "eufee3"};
inline constexpr std::string_view PBDefPassing[3] = {"otee1", "ttceT2", "tteufee3"};  // "0" ByVal, "1" ByRef
inline constexpr std::string_view PBDefType[3] = {"PBDP143", "PBDP244", "PBDP345"};
inline constexpr std::string_view PBDefOptional[3] = {"oee1", "oceT2", "oeufee3"};
inline constexpr std::string_view PBDefClasses = "PBLC42";
inline constexpr std::string_view PBDefMoveCursor = "serg354sdfgsdgsr";

// What an entry holds, as the dialog's controls show it.
struct ProcedureDefaults {
  long Scope = 0;
  long Kind = 0;
  std::string ReturnType;
  std::string ErrorHandler;
  std::string Names[3];
  std::string Passing[3];  // the list position as text; blank writes nothing
  std::string Types[3];
  bool Optional[3] = {false, false, false};
  bool Classes = true;
  bool MoveCursor = true;
};

// One value of the entry, or nothing when the entry, the value or a usable key name is missing (a
// stored "Not Found" counts as missing).
std::optional<std::string> ReadProcedureDefault(std::string_view entryName, std::string_view valueName);

// Replaces the entry with exactly the values the rules write, in one transaction: either the
// whole new entry is stored or the old one stays. Error 5 for a name that cannot be a key name.
void WriteProcedureDefaults(std::string_view entryName, const ProcedureDefaults& values);

// What Clear stores.
ProcedureDefaults BuiltInProcedureDefaults();

}  // namespace qv
