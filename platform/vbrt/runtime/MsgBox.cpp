/*
 * Each box follows the same path: build the request, ask the driver, call EndTurn, then write the
 * transcript line. Since the line is written only after the answer arrives, anything that EndTurn
 * writes would come before it. The caller gets the driver's answer unchanged.
 */
#include "vbrt/runtime/MsgBox.h"

#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"

namespace vb {

namespace {

// Keeps a transcript entry on one line. CR LF counts as a single line end, so the LF after a CR is
// skipped; "a\r\nb" gives one \n mark, not two.
std::string OneLine(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TitleOr(std::string_view title) { return title.empty() ? App().Title : std::string(title); }

}  // namespace

int MsgBox(std::string_view prompt, long buttons, std::string_view title) {
  MessageBoxRequest request{std::string(prompt), buttons, TitleOr(title)};
  int answer = Driver().MessageBox(request);
  EndTurn();  // while it waited for the answer, the person could do anything
  TranscriptLine("msgbox [" + OneLine(request.Title) + "] " + OneLine(prompt) + " -> " + ButtonName(answer));
  return answer;
}

std::optional<std::string> InputBoxEx(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  InputBoxRequest request{std::string(prompt), TitleOr(title), std::string(defaultText)};
  auto answer = Driver().InputBox(request);
  EndTurn();  // while it waited for the answer, the person could do anything
  // A text answer is quoted, so typing Cancel can be told from pressing it.
  TranscriptLine("inputbox [" + OneLine(request.Title) + "] " + OneLine(prompt) + " -> " +
                 (answer ? "\"" + OneLine(*answer) + "\"" : std::string("Cancel")));
  return answer;
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  // Cancel and an empty answer become the same here; callers who must tell them apart use
  // InputBoxEx.
  return InputBoxEx(prompt, title, defaultText).value_or(std::string());
}

std::optional<std::string> ShowCommonDialog(const CommonDialogRequest& request) {
  auto answer = Driver().CommonDialog(request);
  EndTurn();  // while it waited for the answer, the person could do anything
  TranscriptLine(std::string("dialog ") + DialogKindName(request.Kind) + " [" + OneLine(TitleOr(request.DialogTitle)) +
                 "] -> " + (answer ? *answer : std::string("Cancel")));
  return answer;
}

}  // namespace vb
