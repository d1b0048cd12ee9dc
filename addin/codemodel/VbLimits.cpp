#include "codemodel/VbLimits.h"

#include "vbide/Statements.h"
#include "vbrt/MsgBox.h"
#include "vbrt/PageText.h"
#include "vbrt/Strings.h"

namespace qv {

long LineLength(std::string_view line) { return vb::PageText(line).CharCount(); }

bool FitsOnLine(std::string_view line) {
  // No line has more characters than bytes: most are known to fit without a count.
  return static_cast<long>(line.size()) <= kVbMaxLineLength || LineLength(line) <= kVbMaxLineLength;
}

std::string LineTooLong(std::string_view line) {
  return "a line of " + std::to_string(LineLength(line)) + " characters, and VB takes at most " +
         std::to_string(kVbMaxLineLength);
}

std::string VbLimitBreach(const std::vector<std::string>& lines) {
  long continuations = 0;
  for (const std::string& line : lines) {
    if (!FitsOnLine(line)) return LineTooLong(line);
    continuations = vbide::code::IsContinued(line) ? continuations + 1 : 0;
    if (continuations > kVbMaxContinuations)
      return "a statement of more than " + std::to_string(kVbMaxContinuations) +
             " line continuations, and VB takes at most " + std::to_string(kVbMaxContinuations);
  }
  return {};
}

std::string VbLimitBreach(std::string_view text) {
  // Parted as InsertLines parts it, a lone CR too: the lines counted are the lines written.
  const std::vector<std::string_view> lines = vbide::code::InsertedLines(text);
  return VbLimitBreach(std::vector<std::string>(lines.begin(), lines.end()));
}

void ShowVbLimitRefusal(std::string_view command, std::string_view breach) {
  vb::MsgBox(std::string(command) + " changed nothing: it would write " + std::string(breach) + ".", vb::vbExclamation);
}

}  // namespace qv
