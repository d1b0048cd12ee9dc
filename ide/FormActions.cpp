#include "FormActions.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "ScriptDriver.h"
#include "forms/Automation.h"
#include "vbrt/Text.h"

namespace qvide {

const std::vector<Action>& FormActions() {
  static const size_t kMany = 64;
  static const std::vector<Action> actions{
      {"set", 2, 2, [](const ScriptLine& l) { vb::automation::SetValue(l.Words[1], l.Words[2]); }, "FORM.CONTROL VALUE"},
      {"click", 1, 1, [](const ScriptLine& l) { vb::automation::Click(l.Words[1]); }, "FORM.CONTROL"},
      {"keys", 2, 2, [](const ScriptLine& l) { vb::automation::Keys(l.Words[1], l.Words[2]); }, "FORM.CONTROL KEYS"},
      {"tick", 2, 2, [](const ScriptLine& l) { vb::automation::Tick(l.Words[1], l.Words[2]); }, "FORM.LIST KEY"},
      {"pick", 2, 2, [](const ScriptLine& l) { vb::automation::Pick(l.Words[1], l.Words[2]); }, "FORM.LIST KEY"},
      {"dblclick", 2, 2, [](const ScriptLine& l) { vb::automation::DblClick(l.Words[1], l.Words[2]); },
       "FORM.CONTROL KEY"},
      {"close", 1, 1, [](const ScriptLine& l) { vb::automation::Close(l.Words[1]); }, "FORM"},
      {"read", 1, 1, [](const ScriptLine& l) { std::cout << vb::automation::Read(l.Words[1]) << "\n"; },
       "FORM.CONTROL.PROPERTY"},
      {"show", 1, 1,
       [](const ScriptLine& l) { std::cout << vb::automation::DescribeForm(vb::automation::FindForm(l.Words[1])); },
       "FORM"},
      {"answer", 0, kMany, [](const ScriptLine& l) { throw ScriptError(l.Number, "no message box is showing"); },
       "BUTTON"},
      {"input", 0, kMany, [](const ScriptLine& l) { throw ScriptError(l.Number, "no input box is showing"); }, "TEXT"},
      {"file", 0, kMany, [](const ScriptLine& l) { throw ScriptError(l.Number, "no file dialog is showing"); },
       "[PATH]"},
  };
  return actions;
}

void RunAction(const std::vector<Action>& actions, const ScriptLine& line) {
  for (const auto& action : actions) {
    if (!vb::IEquals(line.Words[0], action.name)) continue;
    size_t args = line.Words.size() - 1;
    if (args < action.minArgs || args > action.maxArgs)
      throw ScriptError(line.Number, std::string(action.name) + ": wrong number of arguments");
    action.run(line);
    return;
  }
  throw ScriptError(line.Number, "unknown action " + line.Words[0] + "; type help for the list of actions");
}

void ListActions(const std::vector<Action>& actions) {
  std::vector<std::string_view> listed;
  for (const auto& action : actions) {
    if (std::find(listed.begin(), listed.end(), action.name) != listed.end()) continue;  // the first row runs
    listed.push_back(action.name);
    std::cout << action.name;
    if (action.arguments) std::cout << " " << action.arguments;
    std::cout << "\n";
  }
  std::cout.flush();
}

}  // namespace qvide
