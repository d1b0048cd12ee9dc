// modGeneral: environment queries.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/MakerAddresses.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "forms/ImageList.h"
#include "vbrt/App.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/FileNames.h"
#include "vbrt/Ini.h"
#include "vbrt/MsgBox.h"
#include "vbrt/HostEdge.h"
#include "vbrt/Paths.h"
#include "vbrt/Strings.h"
#include "win32/System.h"

namespace qv {

namespace {

// Answers questions about the machine and the user by asking the Windows API, the registry, INI
// files and the file system, and hands back plain strings and booleans. The public functions run
// their work under vb::Guard, given an empty string or false as the result on an error, or under
// vb::Try with a default set beforehand. The data source part works in two steps: names are
// gathered from ODBC.INI and unixODBC's files, then each name's driver is looked up separately, in
// the registry first and in the unixODBC files after it. Nothing is cached, so each call reads the
// current settings.
constexpr std::string_view kModule = "modGeneral";
constexpr std::string_view kOdbcSourcesKey = "SOFTWARE\\ODBC\\odbc.ini\\ODBC Data Sources";

// unixODBC's two data-source files, the user's first, as its driver manager finds them.
std::vector<std::string> UnixOdbcFiles() {
  std::vector<std::string> files;
  // A variable that is set but empty counts as unset. With neither ODBCINI nor HOME there is no
  // user file, and the list holds the system file alone.
  if (const char* user = std::getenv("ODBCINI"); user && *user) files.emplace_back(user);
  else if (const char* home = std::getenv("HOME"); home && *home) files.push_back(std::string(home) + "/.odbc.ini");
  // One system file is added in either case, so the list is never empty. It must stay after the
  // user's file, because the driver lookup stops at the first file that gives a value.
  if (const char* sys = std::getenv("ODBCSYSINI"); sys && *sys) files.push_back(std::string(sys) + "/odbc.ini");
  else files.emplace_back("/etc/odbc.ini");
  return files;
}

// Names in a profile list buffer, each ended by a NUL, the rest of the buffer blank. A name with
// no NUL after it (the list was cut in the middle of it) is an error.
std::vector<std::string> ListNames(std::string rest) {
  std::vector<std::string> names;
  // The NUL that closes the whole list is not a blank, so it costs one more turn and yields an
  // empty name, which is skipped. For example "A", NUL, "B", NUL, NUL and blanks gives A, then B,
  // then the empty name, and the blanks left over end the loop.
  while (!vb::Trim(rest).empty()) {
    const size_t nul = rest.find('\0');
    if (nul == std::string::npos) vb::Raise(vb::vbErrInvalidProcedureCall, "", "Data source list cut off: " + rest);
    std::string name = rest.substr(0, nul);
    rest.erase(0, nul + 1);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// A null key asks the profile call for the names of the section's keys, and a null section for the
// names of the file's sections. The buffer starts out blank because ListNames takes blanks as the
// end of the list.
std::vector<std::string> ProfileList(const char* section, std::string_view file) {
  std::string buffer = vb::Space(3000);
  vb::GetPrivateProfileString(section, nullptr, "", buffer, static_cast<long>(buffer.size()), file);
  return ListNames(std::move(buffer));
}

// The data sources one of unixODBC's files names: every section but these two. The files are UTF-8.
std::vector<vb::Utf8Text> UnixOdbcSources(std::string_view file) {
  std::vector<vb::Utf8Text> sources;
  for (std::string& name : ProfileList(nullptr, file))
    if (!vb::IEquals(name, "ODBC Data Sources") && !vb::IEquals(name, "ODBC")) sources.emplace_back(std::move(name));
  return sources;
}

// The buffer is cut at the first NUL, which drops the blanks behind the value. A missing key gives
// the empty default, which the caller takes as a sign to try the next file.
std::string UnixOdbcValue(const vb::Utf8Text& source, const char* key, std::string_view file) {
  std::string buffer = vb::Space(255);
  vb::GetPrivateProfileString(source.bytes.c_str(), key, "", buffer, 255, file);
  return buffer.substr(0, buffer.find('\0'));
}

// Begins with two line breaks so that it can be appended directly to a message's first paragraph.
// The archive name follows the web address with no separator put between them.
std::string MissingFileAdvice(std::string_view archive, std::string_view folder) {
  return std::string(vb::vbCrLf) + std::string(vb::vbCrLf) + "Please get a copy from " +
         ReadAddress(MakerWebSite) + std::string(archive) + " and place it in " + vb::App().Path() + "\\" +
         std::string(folder) + ".";
}

}  // namespace

std::string GetCurrentUser() {
  return vb::Guard(kModule, "GetCurrentUser", std::string(), [&] {
    const std::string useConfigured = Options::ReadText(setting::UseConfiguredUserName.Key, setting::UseConfiguredUserName.Default);
    if (useConfigured == "0" || !vb::CBool(useConfigured)) {
      char buffer[255];
      win32::DWORD size = sizeof buffer;
      // On success size counts the closing NUL, so "anna" gives 5 and four characters are kept.
      // The test for less than 1 keeps the unsigned size - 1 from wrapping round.
      if (!win32::GetUserName(buffer, &size) || size < 1) return std::string();
      return std::string(buffer, size - 1);
    }
    return setting::ConfiguredUserName.Read();
  });
}

std::string GetComputersName() {
  return vb::Guard(kModule, "GetComputersName", std::string(), [&] {
    std::string buffer = vb::Space(23);
    win32::DWORD size = static_cast<win32::DWORD>(buffer.size());
    if (!win32::GetComputerName(buffer.data(), &size)) return std::string();
    // Unlike GetUserName, this call returns the length without the NUL, so size is used as it is:
    // "PC-7" gives 4.
    return buffer.substr(0, size);
  });
}

std::string GetIniKeyValue(std::string_view iniFile, std::string_view section, std::string_view key,
                           std::string_view defaultText) {
  return vb::Guard(kModule, "GetIniKeyValue", std::string(), [&] {
    std::string buffer = vb::Space(255);
    // The profile call takes NUL-terminated text, which a string_view does not promise, hence the
    // copies.
    const std::string s(section), k(key), d(defaultText);
    vb::GetPrivateProfileString(s.c_str(), k.c_str(), d.c_str(), buffer, 255, iniFile);
    return buffer;
  });
}

void Put_SQL_Server_DSN_Datasources_Into_Combo(vb::ImageCombo& combo) {
  vb::Guard(kModule, "Put_SQL_Server_DSN_Datasources_Into_Combo", [&] {
    std::set<std::string, vb::ILess> listed;
    auto offer = [&](const std::string& name) {
      // The name is recorded before its driver is tested, so one found in several files is looked
      // up and listed at most once, whatever its letter case.
      if (!listed.insert(name).second) return;
      if (vb::UCase(Get_DSN_Driver_Type(name)) == "SQL SERVER") combo.ComboItems().Add(0, "", name);
    };
    for (const std::string& name : ProfileList("ODBC 32 bit Data Sources", "ODBC.INI")) offer(name);
    for (const std::string& file : UnixOdbcFiles())
      for (const vb::Utf8Text& source : UnixOdbcSources(file)) offer(vb::FromUtf8Side(source));
  });
}

std::string Get_DSN_Driver_Type(std::string_view dataSourceName) {
  return vb::Guard(kModule, "Get_DSN_Driver_Type", std::string(), [&] {
    std::string driver = GetRegistryValue(reg::HKEY_LOCAL_MACHINE, kOdbcSourcesKey, dataSourceName);
    // The user's key is read only when the machine's has no such entry. An entry naming another
    // driver ends the search there, and the odbc.ini files are not consulted.
    if (driver == NotFound) driver = GetRegistryValue(reg::HKEY_CURRENT_USER, kOdbcSourcesKey, dataSourceName);
    if (driver == NotFound) {
      // Clears the NotFound marker so that it cannot be taken for a driver name.
      driver.clear();
      for (const std::string& file : UnixOdbcFiles()) {
        driver = UnixOdbcValue(vb::CarriedToUtf8Side(dataSourceName), "Driver", file);
        if (!driver.empty()) break;
      }
    }
    return driver == "SQL Server" ? std::string("SQL SERVER") : std::string();
  });
}

std::string GetDecimalSeparator() {
  std::string separator = ".";
  vb::Try([&] {
    const win32::LCID locale = win32::GetUserDefaultLCID();
    // With no buffer the call returns the size needed, closing NUL included, so a "," separator
    // gives 2. A size of 0 means failure and leaves the "." in place.
    const int size = win32::GetLocaleInfo(locale, win32::LOCALE_SDECIMAL, nullptr, 0);
    if (size <= 0) return;
    std::string buffer(static_cast<size_t>(size), '\0');
    win32::GetLocaleInfo(locale, win32::LOCALE_SDECIMAL, buffer.data(), size);
    const size_t nul = buffer.find('\0');
    if (nul != std::string::npos) separator = buffer.substr(0, nul);
  });
  return separator;
}

bool IsFileReadOnly(std::string_view filePath) {
  return vb::Guard(kModule, "IsFileReadOnly", false, [&] {
    if (vb::Trim(filePath).empty()) return false;
    const std::filesystem::path file = vb::HostPath(filePath);
    std::error_code ec;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    // A folder is no regular file either, so it too is reported as not found.
    if (!std::filesystem::is_regular_file(file, ec))
      vb::Raise(vb::vbErrFileNotFound, "", "File not found: " + vb::ShownText(filePath));
    return vb::IsReadOnly(file);
  });
}

bool IsValidPath(std::string_view folderPath) {
  return vb::Guard(kModule, "IsValidPath", false, [&] {
    std::error_code ec;
    return !folderPath.empty() && std::filesystem::is_directory(vb::HostPath(folderPath), ec);
  });
}

bool CheckRequiredFiles(std::string_view relativePath, std::string_view displayName, std::string_view toolCode) {
  return vb::Guard(kModule, "CheckRequiredFiles", false, [&] {
    // The two parts are joined as they stand, so relativePath has to begin with its own separator.
    const std::filesystem::path file = vb::HostPath(vb::App().Path() + std::string(relativePath));
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      // A copy from a read-only medium is made writable again where the user may, so that the
      // template editor can save it. The tools only read these files, and an installed add-in's
      // folder may be read-only to its users (or on a read-only mount): a flag that cannot be
      // cleared is passed over, and only a file that cannot be read is named.
      if (vb::IsReadOnly(file)) vb::Try([&] { vb::SetReadOnly(file, false); });
      // Raising here leaves through the Guard, so an unreadable file gives false without the
      // missing-file message below.
      if (::access(file.c_str(), R_OK) != 0)
        vb::Raise(vb::vbErrPermissionDenied, "", "Permission denied: " + vb::ShownPath(file));
      return true;
    }
    const std::string name(displayName);
    // Any other tool code gets false with no message, which leaves telling the user to the caller.
    if (toolCode == "AutoDocumentor")
      vb::MsgBox("The file '" + name +
                     "' is missing from the Templates folder. This file is required for the correct operation of " +
                     std::string(toolCode) + "." + MissingFileAdvice("Templates.zip", "Templates"),
                 vb::vbExclamation);
    else if (toolCode == "SHOWERROR")
      vb::MsgBox("The file '" + name + "' is missing. This file is required." +
                     MissingFileAdvice("Qorvane.zip", "Show Form"),
                 vb::vbExclamation);
    return false;
  });
}

}  // namespace qv
