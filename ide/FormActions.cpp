/*
 * Turns a script line into an act on a window, through a table whose rows pair a name and its
 * argument limits with the function to run. RunAction looks up the line's first word and checks
 * the count before the row's function reads the words; ListActions prints help from the same rows.
 * Both are handed the table, so a caller may pass another than the one built here, and in both the
 * first row of a name wins.
 */
#include "FormActions.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "ScriptDriver.h"
#include "forms/Automation.h"
#include "vbrt/text/Text.h"

namespace qvide {

const std::vector<Action>& FormActions() {
  // Built on the first call and kept to the program's end, so the returned reference stays good.
  // The functions index Words from 1 without a check because RunAction has counted first. The
  // answer, input and file rows take any count, so they fail with their own message and not over
  // the number of arguments.
  static const std::vector<Action> actions{
      {"set", 2, 2, [](const ScriptLine& l) { vb::automation::SetValue(l.Words[1], l.Words[2]); }, "FORM.CONTROL VALUE",
       "types a value into a control of a window, or picks it in a list"},
      {"click", 1, 1, [](const ScriptLine& l) { vb::automation::Click(l.Words[1]); }, "FORM.CONTROL",
       "clicks a button, check box, option, menu item or other control"},
      {"keys", 2, 2, [](const ScriptLine& l) { vb::automation::Keys(l.Words[1], l.Words[2]); }, "FORM.CONTROL KEYS",
       "presses keys (SendKeys notation: %s is Alt+S) in a control"},
      {"tick", 2, 2, [](const ScriptLine& l) { vb::automation::Tick(l.Words[1], l.Words[2]); }, "FORM.LIST KEY",
       "ticks or clears the check box of a list's item (its key or text)"},
      {"pick", 2, 2, [](const ScriptLine& l) { vb::automation::Pick(l.Words[1], l.Words[2]); }, "FORM.LIST KEY",
       "selects a list's item (its key or text)"},
      {"dblclick", 2, 2, [](const ScriptLine& l) { vb::automation::DblClick(l.Words[1], l.Words[2]); },
       "FORM.CONTROL KEY", "double-clicks a list view's item or a grid's cell (\"row,col\")"},
      {"close", 1, 1, [](const ScriptLine& l) { vb::automation::Close(l.Words[1]); }, "FORM",
       "closes a window with its close box"},
      {"read", 1, 1, [](const ScriptLine& l) { std::cout << vb::automation::Read(l.Words[1]) << "\n"; },
       "FORM.CONTROL.PROPERTY", "prints a property of a control (or FORM.PROPERTY of a window)"},
      {"show", 1, 1,
       [](const ScriptLine& l) { std::cout << vb::automation::DescribeForm(vb::automation::FindForm(l.Words[1])); },
       "FORM", "prints a window as text: its controls, their values, the focus"},
      {"answer", 0, kAnyNumber, [](const ScriptLine& l) { throw ScriptError(l.Number, "no message box is showing"); },
       "BUTTON", "answers the message box that is up (Cancel also cancels an input box)"},
      {"input", 0, kAnyNumber, [](const ScriptLine& l) { throw ScriptError(l.Number, "no input box is showing"); }, "TEXT",
       "types the answer into the input box that is up"},
      {"file", 0, kAnyNumber, [](const ScriptLine& l) { throw ScriptError(l.Number, "no file dialog is showing"); },
       "[PATH]", "answers the file dialog that is up with a path; alone, cancels it"},
  };
  return actions;
}

void RunAction(const std::vector<Action>& actions, const ScriptLine& line) {
  for (const auto& action : actions) {
    if (!vb::IEquals(line.Words[0], action.name)) continue;
    size_t args = line.Words.size() - 1;
    // "set Form1.Text1" gives args 1, below the row's minimum of 2, so it is refused here; a later
    // row of the same name is not tried.
    if (args < action.minArgs || args > action.maxArgs) {
      // The action's form as help lists it, so that the person sees what it takes.
      const std::string takes = action.arguments ? std::string("; it takes: ") + action.name + " " + action.arguments
                                                 : std::string("; it takes none");
      throw ScriptError(line.Number, std::string(action.name) + ": wrong number of arguments" + takes);
    }
    action.run(line);
    return;
  }
  throw ScriptError(line.Number, "unknown action " + line.Words[0] + "; type help for the list of actions");
}

void ListActions(const std::vector<Action>& actions, std::ostream& out, bool described) {
  std::vector<std::string_view> listed;
  for (const auto& action : actions) {
    if (std::find(listed.begin(), listed.end(), action.name) != listed.end()) continue;  // the first row runs
    listed.push_back(action.name);
    std::string line = action.name;
    if (action.arguments) line += std::string(" ") + action.arguments;
    if (described && action.what) {
      constexpr std::size_t kColumn = 38;
      line = "  " + line;
      // The two leading spaces count: "  click FORM.CONTROL" is 20 characters, so 18 spaces bring
      // the description to column 38. A line already that long gets two spaces, so the texts never
      // run together.
      line += line.size() < kColumn ? std::string(kColumn - line.size(), ' ') : std::string("  ");
      line += action.what;
    }
    out << line << "\n";
  }
  out.flush();
}

}  // namespace qvide
