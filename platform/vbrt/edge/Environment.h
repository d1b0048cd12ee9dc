// The machine and the user: login and computer names, environment variables.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// The login name (GetUserName): $USER or $LOGNAME, else the account of the process.
std::string UserName();
// The account of a user id as a message names it: its login name, else "user N" where the system
// knows no account of that id.
std::string AccountName(unsigned uid);
// The group of a group id as a message names it: its name, else its number.
std::string GroupName(unsigned gid);
// The computer name (GetComputerName): the host name up to its first dot, upper case and at most
// 15 characters, as a NetBIOS name is.
std::string ComputerName();

// The user's own folder for Qorvanette's data: $XDG_DATA_HOME/qorvanette when XDG_DATA_HOME is
// an absolute path, else ~/.local/share/qorvanette ($HOME, else the account's home folder); with
// neither HOME nor an account, qorvanette-UID in the temporary folder, made for the user alone
// (mode 0700) where it is missing. Its users check it is the user's own before they trust it
// (PrivatePlaceRefusal).
std::filesystem::path UserDataFolder();
// The same as text, for callers that join names to it for each file of a save.
std::string UserDataFolderName();
// Why a folder or file that holds the user's settings or records must not be used: it belongs to
// another user, or others may write it (a folder, a link), as ssh refuses a key file others can
// change; empty when it is the user's own, or is not there. `what` names it for the person
// ("the folder of the records of saves"). The refusal is the whole text of error 75, naming it.
std::string PrivatePlaceRefusal(const std::filesystem::path& place, const std::string& what);

// Whether the user's character set (LC_ALL, else LC_CTYPE, else LANG) is UTF-8: the terminal then
// shows and types UTF-8, and names on disk are UTF-8. A locale named but not installed (many
// containers have only C and C.UTF-8) counts by the character set its name gives.
bool LocaleIsUtf8();
// The user's character set as iconv names it ("UTF-8", "EUC-JP", "KOI8-R", "ANSI_X3.4-1968" under
// C), taken the same way; empty when no locale is named. What the terminal speaks (HostEdge.h).
const std::string& LocaleCharset();

// The terminal on a descriptor: how many columns it has (80 when it does not say), whether it
// takes the usual escape sequences (TERM other than "dumb"), and what takes its line back to the
// start with nothing on it (an escape sequence, or blanks across its width on a dumb terminal;
// "" for a descriptor that is no terminal).
int TerminalColumns(int fd);
bool TerminalTakesEscapes();
std::string ClearTerminalLine(int fd);

// Environ("NAME"): the value, "" when unset. Environ(n): the n-th "NAME=value" entry (1-based),
// "" past the end; n < 1 raises error 5.
std::string Environ(std::string_view name);
std::string Environ(long index);

}  // namespace vb
