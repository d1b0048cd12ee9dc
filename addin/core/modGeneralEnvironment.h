// modGeneral: what the add-in asks about the machine and the user: names, INI values, the SQL
// Server data sources, the decimal separator, file and folder tests, the template files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vb {
class ImageCombo;
}

namespace qv {

// The configured user name when the option is on, else the login name. An option that is neither
// "0" nor a truth value is reported and gives "".
std::string GetCurrentUser();
std::string GetComputersName();
// The raw 255-character buffer of the profile call: the value (or the default), a NUL, then the
// blanks the buffer held. Callers read it up to the NUL.
std::string GetIniKeyValue(std::string_view iniFile, std::string_view section, std::string_view key,
                           std::string_view defaultText);

// The data sources whose driver is "SQL Server", one combo item each. The names come from the
// Windows folder's ODBC.INI and, on this system, from unixODBC's odbc.ini files (the user's
// $ODBCINI or ~/.odbc.ini, the system's $ODBCSYSINI/odbc.ini or /etc/odbc.ini).
void Put_SQL_Server_DSN_Datasources_Into_Combo(vb::ImageCombo& combo);
// "SQL SERVER" when the source's driver is "SQL Server" exactly, else "". The driver comes from
// the registry (machine, then user) and, failing that, from the source's Driver in odbc.ini.
std::string Get_DSN_Driver_Type(std::string_view dataSourceName);

// The locale's decimal separator; "." when it cannot be read.
std::string GetDecimalSeparator();
// A missing file is reported and gives False; an empty or blank path gives False.
bool IsFileReadOnly(std::string_view filePath);
bool IsValidPath(std::string_view folderPath);
// The add-in's folder + relativePath exists (and is then made writable); a missing file is told
// to the user for the tool codes "AutoDocumentor" and "SHOWERROR".
bool CheckRequiredFiles(std::string_view relativePath, std::string_view displayName, std::string_view toolCode);

}  // namespace qv
