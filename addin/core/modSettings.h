// The settings store as the add-in uses it: the application name that every read and write passes,
// the sections and subtrees below it, the rules by which values are written and read as text, and
// the one accessor for section "Options".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/Registry.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

// The settings application name for the life of the connection: empty until the connection
// sequence fills it from GetAppName, then kept while the library stays loaded.
extern std::string gstrAppName;

// "Qorvanette"; cannot fail.
std::string GetAppName();

// Sections, read and written with GetSetting, SaveSetting, GetAllSettings and DeleteSetting.
inline constexpr std::string_view SectionOptions = "Options";
inline constexpr std::string_view SectionMenuOrder = "gwejwegijrwegij";
inline constexpr std::string_view SectionToolbarOrder = "zgregefdgtrhggsd";
inline constexpr std::string_view SectionVariablePrefixes = "ZIR95";
inline constexpr std::string_view SectionWordComplete = "WCW92";
inline constexpr std::string_view SectionHotKeys = "awes345df";  // also read through modRegistry
inline constexpr std::string_view SectionAccessKeys = "sdjeidjiewr43673fiewjd";
inline constexpr std::string_view SectionCustomUtilities = "sdfg4576jhserygyer";
// The Task Tracker toolbar; "TT" + a project's name holds that project's paused state.
inline constexpr std::string_view SectionTaskTracker = "TT";

// Subtrees below the application key, reached through modRegistry (SettingsSubkeyPath). Per-project
// data goes one level down, in a key named after the project or AnyProject.
inline constexpr std::string_view SubtreeHotKeys = "awes345df";
inline constexpr std::string_view SubtreeProcedureBuilder = "PBO36";
inline constexpr std::string_view SubtreePropertyBuilder = "PrBO56";
inline constexpr std::string_view SubtreeCustomErrorHandlers = "ManEs148\\Custom";
inline constexpr std::string_view SubtreeControlCoder = "Control Coder";
inline constexpr std::string_view SubtreeControlDefaulter = "Control Defaulter";
inline constexpr std::string_view SubtreeStandards = "Starxcn";
inline constexpr std::string_view SubtreeIgnoredStandards = "sgssffgsfdgsdfgsdfgrth";
inline constexpr std::string_view SubtreeDocumentorSelection = "sdfgdfdfsdbf";
inline constexpr std::string_view SubtreeProjectBackup = "Project Backup Setup";
inline constexpr std::string_view SubtreeTasks = "adg5f567vahsrd3567gaefgdf";
inline constexpr std::string_view SubtreeTaskResources = "s45ghkbad3456ybgfasu3456dfg";
inline constexpr std::string_view AnyProject = "Any Project";

// The version marker in "Options": the version of the add-in that last brought the store up to date.
inline constexpr std::string_view KeyVersionMarker = "AdVnc1";

// Value texts. Flags are written "True"/"False", check boxes "1"/"0", numbers as plain decimal.
inline constexpr std::string_view FlagTrue = "True";
inline constexpr std::string_view FlagFalse = "False";
inline std::string_view FlagText(bool value) { return value ? FlagTrue : FlagFalse; }

// Section "Options" under gstrAppName. Each read goes to the store and returns the default when the
// key was never set; each write reaches the store before it returns. Flags (and check boxes' states)
// read as VB's CBool of the text ("True"/"False" in any case, or a number, 0 being off), numbers as
// VB's CLng. A stored text that does not read so is reported once through the error convention,
// naming the key, its text and what was expected, and replaced in the store by the default, which
// is what the read gives: one mistyped or foreign value costs its option, never the tool or the
// start-up. A flag or number whose stored value is no text of this code page (binary data, a text
// written in another code page) reads as its default too, named once a session, and is left in
// the store as it is.
class Options {
 public:
  static std::string ReadText(std::string_view key, std::string_view defaultText = {});
  // Whether the store holds the key, whatever its text (an empty one included).
  static bool Holds(std::string_view key);
  static bool ReadFlag(std::string_view key, bool defaultValue);
  // A flag the store must hold: missing, VB's error 13 naming the key. One that does not read takes
  // the value a first run leaves in it, as above; where a first run writes none, error 13 names the
  // key, its text and what was expected.
  static bool ReadFlag(std::string_view key);
  static long ReadLong(std::string_view key, long defaultValue);
  // A number the store must hold, as ReadFlag(key) is a flag.
  static long ReadLong(std::string_view key);

  static void WriteText(std::string_view key, std::string_view text);
  static void WriteFlag(std::string_view key, bool value);
  static void WriteLong(std::string_view key, long value);
};

// A flag of another section (the Task Tracker bar's visibility ...), read as Options::ReadFlag(key,
// default) reads one of "Options": one that does not read is named once, mended and read as the default.
bool ReadSectionFlag(std::string_view section, std::string_view key, bool defaultValue);

// Whether this session's first run (CreateDefaultSettings) could not save every default: a
// setting the store must hold (Options::ReadFlag(key), ReadLong(key)) then reads as its first-run
// value while it is missing, or while the store fails to read it, since that failure was told.
void SetDefaultsUnsaved(bool unsaved);

// A stored text as a truth value (Options::ReadFlag's rule); none when it is no truth value.
std::optional<bool> FlagOfText(std::string_view text);
// A stored text as a whole number of VB's Long, rounded as CLng rounds; the VB error number (13 no
// number, 6 past a Long) when it is none.
struct LongOrError {
  long Value = 0;
  long Error = 0;
};
LongOrError LongOfText(std::string_view text);

// What a setting of "Options" that did not read says: "the option "KEY" holds "TEXT", which is
// <expected>", the expected being one of these.
inline constexpr std::string_view ExpectedTruthValue = "no truth value (True, False or a number)";
inline constexpr std::string_view ExpectedWholeNumber = "no whole number from -2147483648 to 2147483647";
std::string UnreadableOption(std::string_view key, std::string_view text, std::string_view expected);
// Puts `used` in place of a setting of "Options" that did not read, then reports it under
// module.procedure with VB's error `number`: "<VB's words>: <UnreadableOption>; <used> is used
// instead". Mended before the report, so that reads made while the error window shows find it clean.
void ReportUnreadableOption(long number, std::string_view key, std::string_view text, std::string_view expected,
                            std::string_view used, std::string_view module, std::string_view procedure);

// A list section under gstrAppName (the menu and toolbar orders, the variable prefixes ...): its
// name/value pairs in store order, empty when the section is missing or holds nothing.
using SettingsList = std::vector<std::pair<std::string, std::string>>;
SettingsList ReadList(std::string_view section);

// Runs a list's writes as one transaction, so that a list being replaced is never left half
// written by a crash. A failing write ends the list; what was written before it stays, and the
// failure goes through the error convention under module.procedure. True when all was written.
template <class Writes>
bool WriteList(std::string_view module, std::string_view procedure, Writes&& writes) {
  return vb::Guard(module, procedure, false, [&] {
    reg::Transaction transaction;
    const auto failure = vb::Try(writes);
    transaction.Commit();
    if (failure) throw *failure;
    return true;
  });
}

// The same for a list that must not be cut short: a failing write undoes every write of the list
// (a section deleted first comes back as it was), then the failure is reported.
template <class Writes>
bool ReplaceList(std::string_view module, std::string_view procedure, Writes&& writes) {
  return vb::Guard(module, procedure, false, [&] {
    reg::Transaction transaction;
    writes();
    transaction.Commit();
    return true;
  });
}

}  // namespace qv
