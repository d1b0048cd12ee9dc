// SQL text turned into the Visual Basic statements that build it in a string variable, and the
// recasing of an SQL statement's keywords and table names.
#pragma once

#include <string>

namespace qv {

class clsSQLFormatter {
 public:
  // The code that builds strSQL (one statement on one line) in strVariable, in pieces of about
  // lngWidth characters cut at a space or a comma; lines joined by CR LF, no final line break.
  // A text of at least lngWidth characters also puts the code on the clipboard.
  std::string FormatSQL(std::string strSQL, long lngWidth, bool blnLineContinuations,
                        std::string strVariable, bool blnDeclareVariable, bool blnLeftAlign);

  // Case codes: 0 leave alone, 1 upper, 2 lower, 3 initial capitals (for table names, the capital
  // at position lngChar). Any failure gives "" without a message.
  std::string FormatCaps(std::string strSQL, long lngReservedWords, long lngChar, long lngTables);

 private:
  std::string StripComma(const std::string& text);
};

}  // namespace qv
