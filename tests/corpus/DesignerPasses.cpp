// The designer tools that write captions: Auto Access Keys and the Mass Property Updater.
#include "Checker.h"

#include <map>

#include "DesignerTexts.h"
#include "vbrt/files/FileNames.h"

namespace corpus {

namespace {

// The flag that puts Auto Access Keys on the Add-Ins menu.
constexpr const char* kAccessKeysKey = "wjg7sfg323fsdgsdfgnM164";

}  // namespace

// The designer tools that write texts, on every designer with a control that has a caption:
// Auto Access Keys, and the Mass Property Updater setting every caption to a text too long for
// its line, then to one of two lines.
void Checker::DesignerTools(const Project& p, const fs::path& dir) {
  const std::string longText = "Long caption " + std::string(1100, 'x');
  const std::string twoLines = "First line\rsecond line";
  auto update = [](const std::string& value) {
    return [value](const Component& c) {
      return "designer " + c.name + "\nmenu 1 Add-Ins \"Mass Property Updater\"\n"
             "set frmMassPropertyUpdater.cboProps Caption\nset frmMassPropertyUpdater.txtValue \"" + value +
             "\"\nclick frmMassPropertyUpdater.cmdUpdate\n";
    };
  };
  DesignerTexts(p, dir, "access-keys", kAccessKeysKey, [](const Component& c) {
    return "designer " + c.name + "\nmenu 1 Add-Ins \"Auto Access Keys\"\n"
           "click frmAutoAccessKeys.cmdAutoAccessKeys\nclick frmAutoAccessKeys.cmdSet\n";
  }, "", "");
  DesignerTexts(p, dir, "property-long", "dsgsdfg567sdfgnM164", update(longText), "Caption", longText);
  DesignerTexts(p, dir, "property-lines", "dsgsdfg567sdfgnM164", update(twoLines), "Caption", twoLines);
}

// One designer tool over the project's designers in one qvide run, saved, then opened and saved
// whole again: each designer's companion lines checked (CompareDesignerTexts), and the second
// save must change no file.
void Checker::DesignerTexts(const Project& p, const fs::path& dir, const std::string& command, const std::string& toolKey,
                   const std::function<std::string(const Component&)>& part, const std::string& set,
                   const std::string& value) {
  if (!Wanted(command)) return;
  std::vector<const Component*> designers;
  for (const Component& c : p.components) {
    const std::string ext = Lower(c.rel.extension().string());
    if (ext != ".frm" && ext != ".ctl" && ext != ".pag" && ext != ".dob") continue;
    const std::string text = Original(p, c);
    const std::string block = text.substr(0, text.find("Attribute VB_Name"));
    // Auto Access Keys opens only where a control's caption is written (a label without one
    // gets it from code): "No suitable controls".
    bool written = false;
    for (const std::string& line : corpus::SplitLines(block)) {
      const std::string t = Trim(line);
      written = written || (line.rfind("      ", 0) == 0 && t.rfind("Caption", 0) == 0 &&
                            Trim(t.substr(t.find('=') + 1)) != "\"\"");
    }
    if (toolKey == kAccessKeysKey && !written) continue;
    for (const char* captioned : {"Begin VB.Label ", "Begin VB.CommandButton ", "Begin VB.CheckBox ",
                                  "Begin VB.OptionButton ", "Begin VB.Frame "})
      if (block.find(captioned) != std::string::npos) {
        designers.push_back(&c);
        break;
      }
  }
  if (designers.empty()) return;
  fs::path at = Copy(p, dir, command);
  SetOption(at, toolKey, "True");
  std::string script;
  for (const Component* c : designers) script += part(*c);
  Run r = Qvide(p, at, script + "save\n");
  if (!Ended(command, p, r)) return;
  std::map<std::string, std::string> saved;
  for (const auto& e : fs::recursive_directory_iterator(at / "work"))
    if (e.is_regular_file()) saved[e.path().string()] = ReadAll(e.path());
  Run again = Qvide(p, at, "save-all\n");
  if (!Ended(command, p, again)) return;
  for (const Component* c : designers) {
    const fs::path before = p.base / c->rel, after = at / "work" / c->rel;
    Differences d = corpus::CompareDesignerTexts(before.parent_path(), Original(p, *c), after.parent_path(),
                                                 File(at, *c), set, value);
    for (const auto& e : fs::directory_iterator(after.parent_path()))
      if (e.is_regular_file() && saved.count(e.path().string()) && ReadAll(e.path()) != saved[e.path().string()])
        d.push_back({0, "opened and saved whole again, " + vb::ShownPath(e.path().filename()) + " changed", "", ""});
    Record(command, p, c->id, d);
  }
  Record(command, p, p.id, Errors(p, r.err));
}

}  // namespace corpus
