/*
 * Reads the section names of the ODBC ini files, offers them in a modal form and turns what the
 * person enters into a connection string. PromptDataLink runs the sequence: create the form, fill
 * it, show it, copy the result, unload it. The button handlers set or clear result_ and hide the
 * form, so the result can still be read once Show returns. Values pass through Attribute on their
 * way into the string, and MaskPassword covers the password before the string reaches the
 * transcript.
 */
#include "forms/DataLink.h"

#include <cstdlib>
#include <fstream>

#include "vbrt/edge/HostEdge.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

// An attribute's value as OLE DB reads it back: quoted when it holds a separator or a quote, so
// that what a user types can never add attributes of its own.
std::string Attribute(std::string_view name, const std::string& value) {
  std::string text(name);
  text += '=';
  // Outer blanks also force quotes, since a bare value would lose them when read back. A value of
  // a;b becomes Data Source="a;b", while sales stays bare.
  if (value.find_first_of(";\"'=") == std::string::npos && value == Trim(value)) return text + value;
  return text + '"' + DoubledQuotes(value) + '"';
}

// A file that cannot be opened yields no lines, so the list is simply empty.
std::vector<std::string> Sections(const std::string& file, std::initializer_list<std::string_view> skip) {
  std::vector<std::string> names;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    // Three characters is the shortest header with a name in it, so "[]" is passed over.
    if (trimmed.size() < 3 || trimmed.front() != '[' || trimmed.back() != ']') continue;
    std::string name = trimmed.substr(1, trimmed.size() - 2);
    bool skipped = false;
    for (std::string_view s : skip) skipped = skipped || IEquals(name, s);
    // unixODBC's files are UTF-8; the names are offered in the code page.
    if (!skipped) names.push_back(FromUtf8Side(Utf8Text(std::move(name))));
  }
  return names;
}

std::string SystemIniFolder() {
  // A variable that is set but empty counts as unset.
  const char* dir = std::getenv("ODBCSYSINI");
  return dir && *dir ? dir : "/etc";
}

}  // namespace

frmDataLink::frmDataLink() : Form("frmDataLink") {
  Caption("Data Link Properties");
  Move(0, 0, 4800, 3300);
  lblDataSource.Caption("&Data source or database:");
  lblDataSource.Move(120, 120, 4400, 195);
  cboDataSource.Move(120, 360, 4400, 315);
  lblDriver.Caption("D&river (for a database):");
  lblDriver.Move(120, 780, 4400, 195);
  // A dropdown list takes no typed text, so the driver is one of the entries Fill added.
  cboDriver.Style(vbComboDropdownList);
  cboDriver.Move(120, 1020, 4400, 315);
  lblUserName.Caption("&User name:");
  lblUserName.Move(120, 1440, 2000, 195);
  txtUserName.Move(120, 1680, 2100, 285);
  lblPassword.Caption("&Password:");
  lblPassword.Move(2400, 1440, 2000, 195);
  txtPassword.Move(2400, 1680, 2100, 285);
  txtPassword.PasswordChar('*');
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(2040, 2280, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(3300, 2280, 1215, 345);
  On(cmdOK.Click, &frmDataLink::cmdOK_Click);
  On(cmdCancel.Click, &frmDataLink::cmdCancel_Click);
}

void frmDataLink::Fill(const std::vector<std::string>& dataSources, const std::vector<std::string>& drivers) {
  for (const std::string& source : dataSources) cboDataSource.AddItem(source);
  // The blank entry lets the person go back to no driver; cmdOK_Click then leaves out Extended
  // Properties.
  cboDriver.AddItem("");
  for (const std::string& driver : drivers) cboDriver.AddItem(driver);
}

void frmDataLink::cmdOK_Click() {
  std::string text = "Provider=MSDASQL.1;" + Attribute("Data Source", cboDataSource.Text());
  // The equals sign in DRIVER= makes Attribute quote this value: driver X gives Extended
  // Properties="DRIVER={X}".
  if (!cboDriver.Text().empty()) text += ";" + Attribute("Extended Properties", "DRIVER={" + cboDriver.Text() + "}");
  if (!txtUserName.Text().empty()) text += ";" + Attribute("User ID", txtUserName.Text());
  if (!txtPassword.Text().empty()) text += ";" + Attribute("Password", txtPassword.Text());
  result_ = std::move(text);
  // Hiding ends the modal Show but keeps the form and its result_ for PromptDataLink.
  Hide();
}

void frmDataLink::cmdCancel_Click() {
  result_.reset();
  Hide();
}

std::vector<std::string> OdbcDrivers() { return Sections(SystemIniFolder() + "/odbcinst.ini", {"ODBC"}); }

std::vector<std::string> OdbcDataSources() {
  std::vector<std::string> sources = Sections(SystemIniFolder() + "/odbc.ini", {"ODBC", "ODBC Data Sources"});
  std::string user;
  if (const char* ini = std::getenv("ODBCINI"); ini && *ini)
    user = ini;
  else if (const char* home = std::getenv("HOME"); home && *home)
    user = std::string(home) + "/.odbc.ini";
  // The user's sources follow the system's; a name found in both files is listed twice.
  if (!user.empty())
    for (std::string& source : Sections(user, {"ODBC", "ODBC Data Sources"})) sources.push_back(std::move(source));
  return sources;
}

std::string MaskPassword(const std::string& connectionString) {
  const std::string lower = LCase(connectionString);
  size_t at = lower.find("password=");
  if (at == std::string::npos) return connectionString;
  // Steps over the nine characters of "password=", so the attribute's name stays readable.
  at += 9;
  size_t end = at;
  if (end < connectionString.size() && connectionString[end] == '"') {
    // A doubled quote belongs to the value and is stepped over as a pair; a lone one closes it. So
    // Password="a"";b";User ID=x becomes Password=****;User ID=x. With no closing quote, the rest
    // of the string is masked.
    for (++end; end < connectionString.size(); ++end)
      if (connectionString[end] == '"' && (end + 1 >= connectionString.size() || connectionString[end + 1] != '"'))
        break;
      else if (connectionString[end] == '"')
        ++end;
    if (end < connectionString.size()) ++end;
  } else {
    end = connectionString.find(';', at);
    if (end == std::string::npos) end = connectionString.size();
  }
  return connectionString.substr(0, at) + "****" + connectionString.substr(end);
}

std::optional<std::string> PromptDataLink(long ownerHwnd) {
  frmDataLink& prompt = NewForm<frmDataLink>();
  prompt.Fill(OdbcDataSources(), OdbcDrivers());
  // The cast gives null when the handle's window is not a form, and the prompt is then shown
  // without an owner.
  Form* owner = dynamic_cast<Form*>(WindowFromHandle(ownerHwnd));
  std::optional<std::string> result;
  try {
    prompt.Show(vbModal, owner);
    // Result returns a reference into the form, so it is copied before Unload.
    result = prompt.Result();
  } catch (...) {
    Unload(prompt);
    throw;
  }
  Unload(prompt);
  TranscriptLine("datalink -> " + (result ? MaskPassword(*result) : std::string("Cancel")));
  return result;
}

}  // namespace vb
