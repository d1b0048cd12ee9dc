#include "database/frmSQLFormatter.h"

#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmSQLFormatter";
constexpr const char* kWindowName = "SQL Formatter";
constexpr const char* kDefaultVariable = "strSql";

const bool registered = vb::RegisterFormClass<frmSQLFormatter>("frmSQLFormatter");

const bool kLauncher = RegisterLauncher<frmSQLFormatter>("Show_SQLFormatter", [](frmSQLFormatter& w, Launch&) {
  w.SetUpForm();
  return SetUpResult::Show;
});

std::string EmptyLines() {
  std::string lines;
  for (int i = 0; i < 174; ++i) lines += "\r\n";
  return lines;
}

}  // namespace

frmSQLFormatter::frmSQLFormatter() : Form("frmSQLFormatter") {
  Caption("SQL Formatter");
  Move(500, 500, 9300, 8055);
  txtOldSQL.Text(EmptyLines());
  txtNewSQL.Text(EmptyLines());
  cmdFormat.Caption("Format &SQL");
  cmdClose.Caption("&Close");
  fraOptions.Caption("O&ptions");
  txtVar.MaxLength(255);
  txtVar.Text(kDefaultVariable);
  chkDeclareVariable.Caption("&Declare Variable");
  chkContinuations.Caption("Li&ne Continuation");
  lblLineLen.Caption("&Line Length:");
  txtLineLen.MaxLength(3);
  txtLineLen.Text("50");
  chkQuotes.Caption("Double &Quotes to Single Quotes");
  On(cmdFormat.Click, &frmSQLFormatter::cmdFormat_Click);
  On(cmdClose.Click, &frmSQLFormatter::cmdClose_Click);
  On(chkDeclareVariable.Click, &frmSQLFormatter::chkDeclareVariable_Click);
}

void frmSQLFormatter::SetUpForm() {
  vb::Guard(kModule, "SetupForm", [&] {
    txtLineLen.Text(Options::ReadText("SFLL122", "50"));
    txtVar.Text(Options::ReadText("SFVN123", kDefaultVariable));
    chkDeclareVariable.Value(vb::CLng(Options::ReadText("SFUV124", "1")));
    chkQuotes.Value(vb::CLng(Options::ReadText("SFCQ125", "1")));
    chkContinuations.Value(vb::CLng(Options::ReadText("SFUC126", "1")));
  });
}

void frmSQLFormatter::chkDeclareVariable_Click() {
  vb::Try([&] { txtVar.Enabled(chkDeclareVariable.Value() == vb::vbChecked); });
}

void frmSQLFormatter::cmdClose_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

void frmSQLFormatter::cmdFormat_Click() {
  bool redrawSuspended = false;
  vb::Guard(kModule, "cmdFormat_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    std::string sql = AddBlankSpaceToTextInMultiLineTextBoxString(txtOldSQL.Text());
    for (const char* drop : {"\t", "\r", "\n"}) sql = vb::Replace(sql, drop, "");
    if (chkQuotes.Value() == vb::vbChecked) sql = vb::Replace(sql, "\"", "'");
    if (vb::Trim(sql).empty()) return;
    qv::SetRedraw(txtNewSQL, false);
    redrawSuspended = true;
    sql = formatter_.FormatCaps(sql, Options::ReadLong("rdfh311dfhds", 0) + 1, Options::ReadLong("sq317strhgsrthar", 1),
                                Options::ReadLong("adf315he", 0));
    const bool leftAlign = Options::ReadLong("sergewrtg394terwtwertewr", 0) == 1;
    // A blank variable name would give "Dim  As String": it stands for the default name.
    std::string variable = vb::Trim(txtVar.Text()).empty() ? kDefaultVariable : txtVar.Text();
    txtNewSQL.Text(formatter_.FormatSQL(sql, vb::CLng(txtLineLen.Text()), chkContinuations.Value() == vb::vbChecked,
                                        variable, chkDeclareVariable.Value() == vb::vbChecked, leftAlign));
  });
  if (!redrawSuspended) return;
  vb::Try([&] { txtNewSQL.SetFocus(); });
  vb::Try([&] { qv::SetRedraw(txtNewSQL, true); });
}

}  // namespace qv
