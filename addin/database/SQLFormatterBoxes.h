// The two text boxes the SQL Formatter window and its options dialog share: the line length
// (three digits, at least 20) and the name of the string variable.
#pragma once

#include "core/OptionKeys.h"
#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

// A blank variable name stands for the setting's default.
inline constexpr const char* SQLFormatterDefaultVariable = "strSql";
static_assert(setting::SqlVariableName.Default == SQLFormatterDefaultVariable);

// Digits only; on leaving, empty or below 20 becomes "20" and, when maxLength is above 0, a
// number above it becomes that number.
void WireLineLengthBox(vb::Form& form, vb::TextBox& box, long maxLength);
// Name characters only; on leaving, a blank name becomes "strSql".
void WireVariableBox(vb::Form& form, vb::TextBox& box);

}  // namespace qv
