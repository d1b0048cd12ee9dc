// The data-link prompt: the dialog that builds an ADO connection string over the ODBC drivers and
// data sources this machine has (those that odbcinst.ini and odbc.ini list). It opens no
// connection. A modal window owned by the given window, drivable by control name like any form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace vb {

class frmDataLink : public Form {
 public:
  frmDataLink();

  // The data sources and drivers the prompt offers.
  void Fill(const std::vector<std::string>& dataSources, const std::vector<std::string>& drivers);
  // The connection string for what the dialog holds; nullopt until OK.
  const std::optional<std::string>& Result() const { return result_; }

  Label lblDataSource{this, "lblDataSource"};
  ComboBox cboDataSource{this, "cboDataSource"};
  Label lblDriver{this, "lblDriver"};
  ComboBox cboDriver{this, "cboDriver"};
  Label lblUserName{this, "lblUserName"};
  TextBox txtUserName{this, "txtUserName"};
  Label lblPassword{this, "lblPassword"};
  TextBox txtPassword{this, "txtPassword"};
  CommandButton cmdOK{this, "cmdOK"};
  CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void cmdOK_Click();
  void cmdCancel_Click();
  std::optional<std::string> result_;
};

// Shows the prompt modal to the window with that handle: the connection string on OK
// ("Provider=MSDASQL.1;Data Source=...", then "User ID=" and "Password=" when filled), nullopt on
// Cancel. The transcript line shows the string with its password masked.
std::optional<std::string> PromptDataLink(long ownerHwnd);

// The section names of the ODBC ini files: the drivers of odbcinst.ini and the data sources of
// the system and user odbc.ini ($ODBCSYSINI, else /etc; $ODBCINI, else ~/.odbc.ini).
std::vector<std::string> OdbcDrivers();
std::vector<std::string> OdbcDataSources();

// The string with the value of its Password attribute replaced by asterisks.
std::string MaskPassword(const std::string& connectionString);

}  // namespace vb
