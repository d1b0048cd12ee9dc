// frmAutoCoderOptions: the stored defaults of the Auto Coder (the kind of error handler and which
// passes and sub-options are preselected). OK writes them, Cancel leaves the store as it was; the
// Auto Coder reads them again when the dialog closes.
#pragma once

#include <string>
#include <string_view>

#include "core/OptionKeys.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

// The dialog's name for its stored geometry.
inline constexpr std::string_view AutoCoderOptionsName = "ACO63";

// The Auto Coder's settings in section "Options": the kind of error handler, then the check boxes,
// stored "True"/"False". The first three boxes must be in the store (a first run writes them).
namespace setting {
inline constexpr TextSetting AutoCoderKind{AutoCoderKindKey, NoDefault{}};
inline constexpr FlagSetting AutoCoderHandlers{AutoCoderHandlersKey, NoDefault{}};
inline constexpr FlagSetting AutoCoderHeaders{AutoCoderHeadersKey, NoDefault{}};
inline constexpr FlagSetting AutoCoderUserName{AutoCoderUserNameKey, NoDefault{}};
inline constexpr FlagSetting NoteExistingHandlers{Late{"sldfmgisdf456gsdfgsdf"}, "False"};
inline constexpr FlagSetting UpdateHeaders{UpdateHeadersKey};
}  // namespace setting

// Adds the names of the stored custom error handlers to the list, in the store's order.
void AddCustomErrorNames(vb::ComboBox& list);
// Selects the entry with exactly the text; leaves the selection when none has it.
void SelectExactItem(vb::ComboBox& list, std::string_view text);

class frmAutoCoderOptions : public vb::Form {
 public:
  frmAutoCoderOptions();

  void Set_Options();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::Frame fraError{this, "fraError", &fraOptions};
  vb::ComboBox cboErrors{this, "cboErrors", &fraError};
  vb::Frame fraDefaults{this, "fraDefaults", &fraOptions};
  vb::CheckBox chkError{this, "chkError", &fraDefaults};
  vb::CheckBox chkNoteExistingErrorHandlers{this, "chkNoteExistingErrorHandlers", &fraDefaults};
  vb::CheckBox chkProcedureHeaders{this, "chkProcedureHeaders", &fraDefaults};
  vb::CheckBox chkUserName{this, "chkUserName", &fraDefaults};
  vb::CheckBox chkUpdateHeaders{this, "chkUpdateHeaders", &fraDefaults};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Resize();
  void GetCustomErrors();
  void Update_Registry();
  void cmdOK_Click();
};

}  // namespace qv
