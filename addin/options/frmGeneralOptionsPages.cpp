// frmGeneralOptions: the page routines and handlers of the General, Headers, Variable Prefixes,
// Module Headers and Misc. pages.
#include "options/frmGeneralOptions.h"

namespace qv {

void frmGeneralOptions::SetTabs1(bool) {}
void frmGeneralOptions::SetTabs2(bool) {}
void frmGeneralOptions::SetTabs4(bool) {}
void frmGeneralOptions::SetTabs6(bool) {}
void frmGeneralOptions::SetTabs7(bool) {}
void frmGeneralOptions::cmdUpdate_Click() {}
void frmGeneralOptions::cmdPrefixUpdate_Click() {}
void frmGeneralOptions::cmdUpdateModuleHeaders_Click() {}
// The settings table also runs this while options load, once both the display-header and
// blank-lines boxes hold their stored state, so it must work without a real click.
void frmGeneralOptions::chkDisplayHeader_Click() {}
void frmGeneralOptions::chkIndentHeader_Click() {}
// On loading, this runs after its own box is set but before the tabs box gets its number.
void frmGeneralOptions::chkIndentCode_Click() {}
// On loading, this runs before the user name text is read.
void frmGeneralOptions::chkUserName_Click() {}
void frmGeneralOptions::chkDeleteCodeDeleteControl_Click() {}
void frmGeneralOptions::chkRenameComponents_Click() {}
void frmGeneralOptions::chkSupportWheelMouse_Click() {}
void frmGeneralOptions::chkUseControlPanelSetting_Click() {}
void frmGeneralOptions::chkModuleHeader_Click() {}
void frmGeneralOptions::cboNumberType_Click() {}

}  // namespace qv
