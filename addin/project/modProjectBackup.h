// modProjectBackup: Project Backup. Each project keeps how it is backed up in a key of its own
// (which files, where, under what name, how hard compressed); DoZip writes the active project of
// gobjVBInstance (the connected IDE) into one zip archive by those settings, through the zip control
// sited on the Project Backup Setup window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/files/Files.h"
#include "vbrt/runtime/Collection.h"

namespace qv {

// The value names of a project's backup key (identifiers of the settings format).
namespace BackupValue {
inline constexpr std::string_view IncludeGroup = "sghrsbhtey367sergesrgc";
inline constexpr std::string_view OtherFiles = "dsfsdafasdf379sdafsdfsdfasdf";
inline constexpr std::string_view AllSubfolders = "rtghgfhb376refferferf";
inline constexpr std::string_view ShowProgress = "segesfdgrgerg368sdfhjeq";
inline constexpr std::string_view StorePath = "sdfvffdvfvfv375olseg";
inline constexpr std::string_view CompressLevel = "adsfasdf382efsdf";
inline constexpr std::string_view DefaultName = "dsfsdfasdf383aewfsdfd";
inline constexpr std::string_view NamePattern = "rfdfdsfasf387asdfsdaf";
inline constexpr std::string_view DayFolders = "adgjdtrgyd372dafgsdg";
// Monday to Sunday; Monday's is also the one folder used while weekday folders are off.
inline constexpr std::array<std::string_view, 7> DayFolder = {
    "asdfasdfasdf388aefsedfdsf", "adsfasdfsdaf389awefdsfsdaf", "sfgbdght373aewgfsedc", "sdasdasad390asdfsdfsd",
    "Project backup friday",     "asdfsfsd380asfsdf",          "dsfdsffdsfd377adsfdfdsdfdsfsdf"};
}  // namespace BackupValue

// The backup key of the active project of the IDE reference (raises error 5 for a project name
// that can't be a key name).
std::string BackupKeyPath(std::string_view projectName);
// A value of the project's key as stored, or "Not Found".
std::string ReadBackupValue(std::string_view projectName, std::string_view valueName);
// A flag is on when it exists and is not "0".
bool BackupFlag(std::string_view projectName, std::string_view valueName);
// Weekday of the date, Monday 1 to Sunday 7, whatever the locale calls the days.
int BackupWeekday();

// The archive's file name with ".zip" and no folder, or "" when the project has no usable name.
std::string GetZipFileName();
// Replaces each "<picture>" of the pattern by the current date and time in that picture; a "<"
// without a ">" after it stays as written.
void DoFormat(std::string& pattern);
// Today's folder for the archive, or "".
std::string GetZipLocation();
// The zip level of the stored compression position (9, 7, 5, 3 or 0).
long GetZipCompressLevel();
// Positions 0 to 4 give 9, 7, 5, 3, 0; any other gives 0.
int Get_Zip_Level(int position);

// Backs the active project up. Every message is an exclamation box; failures go to the error window.
void DoZip();

// The files to back up, sorted without regard to case, each file once, no blanks; nullopt when
// gathering failed (and was reported).
std::optional<vb::Collection<std::string>> GetZipFiles();
// Every file in the folder and all its subfolders; nullopt after a reported failure.
std::optional<std::vector<std::string>> GenerateFileList(const std::string& folder);
// Appends the folder's files to the listing buffer, then its subfolders', depth first.
void AddSubFolder(const vb::Folder& folder);
// The files directly in the folder; nullopt after a reported failure.
std::optional<std::vector<std::string>> GetFilesinFolder(const std::string& folder);
// Sorts as QuickInsensitiveSort does, by each path's upper-case form, each form made once.
void SortWithoutCase(std::vector<std::string>& list);
// The sorted list without blanks and without a second path to a file already listed.
std::optional<std::vector<std::string>> RemoveDups(std::vector<std::string>& files);

// The zip control's progress during a run that shows its progress window: the bar goes to 10 +
// the percentage. Does nothing otherwise.
void ShowZipProgress(int percent);

}  // namespace qv
