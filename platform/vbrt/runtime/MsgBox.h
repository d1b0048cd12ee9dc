// MsgBox, InputBox and the common dialogs: each asks the user driver and writes one transcript
// line of what was shown and answered:
//   msgbox [TITLE] TEXT -> OK|Cancel|Abort|Retry|Ignore|Yes|No
//   inputbox [TITLE] PROMPT -> "TEXT"      or  -> Cancel
//   dialog KIND [TITLE] -> PATH            or  -> Cancel
// TEXT and PROMPT have their line ends (CR LF, CR, LF) written as \n. An empty title means
// App.Title, as in VB.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vbrt/edge/UserDriver.h"

namespace vb {

int MsgBox(std::string_view prompt, long buttons = vbOKOnly, std::string_view title = "");

// VB's InputBox: "" both for Cancel and for an empty answer.
std::string InputBox(std::string_view prompt, std::string_view title = "", std::string_view defaultText = "");
// The same box, telling Cancel (nullopt) apart from an empty answer.
std::optional<std::string> InputBoxEx(std::string_view prompt, std::string_view title = "",
                                      std::string_view defaultText = "");

// A common dialog (the CommonDialog control's ShowOpen, ShowSave ...): the path chosen, or nullopt
// for Cancel.
std::optional<std::string> ShowCommonDialog(const CommonDialogRequest& request);

}  // namespace vb
