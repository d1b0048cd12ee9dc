#include "Session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <cstdlib>
#include <stdexcept>

#include "AddinLibrary.h"
#include "Console.h"
#include "FormActions.h"
#include "ScriptDriver.h"
#include "forms/Automation.h"
#include "forms/NoItem.h"
#include "forms/Form.h"
#include "office/CommandBars.h"
#include "core/ToolIdentity.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "win32/HotKeys.h"
#include "win32/Types.h"
#include "win32/Window.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qvide {

namespace fs = std::filesystem;

namespace {

// An action on the code window before one is open: what opens it.
constexpr const char* kNoCodeWindow = "no code window is open; `code COMPONENT` opens one";

// "App.vbp" / "Sample.vbg" / a folder holding one of them.
std::string ProjectFileIn(const fs::path& folder) {
  std::vector<fs::path> groups, projects;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = vb::LCase(entry.path().extension().string());
    if (ext == ".vbg") groups.push_back(entry.path());
    if (ext == ".vbp") projects.push_back(entry.path());
  }
  if (groups.size() == 1) return groups[0].string();
  if (groups.empty() && projects.size() == 1) return projects[0].string();
  throw std::runtime_error("the folder " + vb::ShownPath(folder) + " holds " +
                           (groups.size() > 1 || projects.size() > 1 ? "several projects" : "no project") +
                           "; name the .vbg or .vbp");
}

long Number(const ScriptLine& line, size_t i) {
  try {
    return vb::CLng(line.Words[i]);
  } catch (const vb::VbError&) {
    throw ScriptError(line.Number, "not a number: " + line.Words[i]);
  }
}

std::shared_ptr<vbide::VBProject> FindProject(vbide::VBE& vbe, const ScriptLine& line, size_t i) {
  if (line.Words.size() > i) {
    std::vector<std::string> names;
    for (const auto& p : vbe.VBProjects()) {
      if (vb::IEquals(p->Name(), line.Words[i])) return p;
      names.push_back(p->Name());
    }
    throw ScriptError(line.Number, "no project named " + line.Words[i] +
                                       (names.empty() ? "; no project is open" : "; the projects are " + vb::ListOf(names, false)));
  }
  if (auto active = vbe.ActiveVBProject()) return active;
  if (vbe.VBProjects().Count() > 0) return vbe.VBProjects().Item(1);
  throw ScriptError(line.Number, "no project is open");
}

std::shared_ptr<vbide::VBComponent> FindComponent(vbide::VBE& vbe, const ScriptLine& line, size_t i) {
  auto project = FindProject(vbe, line, i + 1);
  for (const auto& c : project->VBComponents())
    if (vb::IEquals(c->Name(), line.Words[i])) return c;
  std::vector<std::string> names;
  for (const auto& c : project->VBComponents()) names.push_back(c->Name());
  // A project never saved is the one qvide made when no project was named: the script's own
  // project was most likely forgotten on the command line.
  const std::string made = project->FileName().empty()
                               ? " (" + project->Name() + " is a new project, made because no project was named; " +
                                     "name the .vbp or .vbg after the script on qvide's command line)"
                               : std::string();
  throw ScriptError(line.Number, "no component named " + line.Words[i] + " in " + project->Name() +
                                     (names.empty() ? "; it has no components" : "; its components are " + vb::ListOf(names, false)) +
                                     made);
}

// A hot key in SendKeys notation ("^+P", "%{F2}") as RegisterHotKey's modifiers and key.
std::pair<win32::UINT, win32::UINT> HotKeyOf(const ScriptLine& line) {
  std::vector<vb::KeyStroke> strokes;
  try {
    strokes = vb::ParseKeys(line.Words[1]);
  } catch (const std::exception& e) {
    throw ScriptError(line.Number, "bad hot key " + line.Words[1] + ": " + e.what());
  }
  if (strokes.size() != 1) throw ScriptError(line.Number, "a hot key is one key with its shift keys: " + line.Words[1]);
  const vb::KeyStroke& k = strokes[0];
  win32::UINT modifiers = 0;
  if (k.Shift & 1) modifiers |= win32::MOD_SHIFT;
  if (k.Shift & 2) modifiers |= win32::MOD_CONTROL;
  if (k.Shift & 4) modifiers |= win32::MOD_ALT;
  return {modifiers, static_cast<win32::UINT>(k.KeyCode)};
}

// The controls of a bar or popup, one a line: caption, tooltip, kind and the marks a person sees
// (a group line above it, greyed, hidden).
std::string CommandList(office::CommandBar& bar) {
  std::string out;
  for (const auto& c : bar.Controls()) {
    out += c->Caption() + " | " + c->ToolTipText() + " | " + (c->Type() == 10 ? "popup" : "button");
    if (c->BeginGroup()) out += " group";
    if (!c->Enabled()) out += " disabled";
    if (!c->Visible()) out += " hidden";
    out += "\n";
  }
  return out;
}

// The command bars, one a line: the number `menu` and `list` take, the name (which they take too)
// and the kind.
std::string BarList(office::CommandBars& bars) {
  std::string out;
  for (long i = 1; i <= bars.Count(); ++i) {
    auto bar = bars.Item(i);
    const int type = bar->Type();
    out += std::to_string(i) + " | " + bar->Name() + " | " +
           (type == office::msoBarTypeMenuBar ? "menu bar" : type == office::msoBarTypePopup ? "popup" : "toolbar");
    if (type != office::msoBarTypePopup && !bar->Visible()) out += " hidden";  // a popup shows only when called
    out += "\n";
  }
  return out;
}

std::shared_ptr<office::CommandBar> CommandBarOf(vbide::VBE& vbe, const ScriptLine& line) {
  auto bar = vbe.CommandBars()->Find(line.Words[1]);
  if (!bar) throw ScriptError(line.Number, "no command bar " + line.Words[1] + "; `list` alone lists the command bars");
  return bar;
}

// The place a `menu` line looked in, as the add-in's placement suffix: the menu bar (its Window
// menu apart) or the Add-Ins menu named as a bar is the add-in's menu, any toolbar its toolbar, and
// the context menus it puts commands on their own places. Empty for any other bar.
std::string_view PlaceLookedIn(const office::CommandBar& bar, const std::string& level) {
  struct NamedPlace {
    const char* bar;
    std::string_view suffix;
  };
  static constexpr NamedPlace kPlaces[] = {
      {"Add-Ins", qv::SuffixMenu},           {"Window", qv::SuffixWindowMenu},
      {"Code Window", qv::SuffixCodeWindow}, {"Form Designer", qv::SuffixFormDesigner},
      {"Immediate Window", qv::SuffixImmediateWindow}, {"Project Window Project", qv::SuffixProjectExplorer},
      {"Project Window Form", qv::SuffixProjectExplorer}, {"Project Window Module", qv::SuffixProjectExplorer}};
  if (bar.Type() == office::msoBarTypeMenuBar)
    return vb::IEquals(office::StripAccessKey(level), "Window") ? qv::SuffixWindowMenu : qv::SuffixMenu;
  if (bar.Type() == office::msoBarTypeNormal) return qv::SuffixToolbar;
  for (const auto& place : kPlaces)
    if (vb::IEquals(office::StripAccessKey(bar.Name()), place.bar)) return place.suffix;
  return {};
}

// A tool that can be put in a place: its caption there, its key, and the place's suffix.
struct Placeable {
  std::string_view caption, key, suffix;
};

// The places the caption names a tool for: the add-in's menu and toolbar, then the context menus.
std::vector<Placeable> PlacesOf(const std::string& caption) {
  const std::string shown = office::StripAccessKey(caption);
  std::vector<Placeable> places;
  for (const auto& tool : qv::Tools())
    if (vb::IEquals(tool.Caption, shown)) {
      if (tool.OnMenu) places.push_back({tool.Caption, tool.Key, qv::SuffixMenu});
      places.push_back({tool.Caption, tool.Key, qv::SuffixToolbar});
    }
  for (const auto& context : qv::ContextPlacements())
    if (vb::IEquals(context.Caption, shown)) places.push_back({context.Caption, context.Key, context.Suffix});
  return places;
}

std::string_view PlaceName(std::string_view suffix) {
  for (const auto& row : qv::PlacementSuffixes())
    if (row.Suffix == suffix) return row.Place;
  return {};
}

// A word of a command line as a shell reads it back: as it stands when nothing in it is special
// to the shell, else in single quotes.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._/-+=:,@%").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Commands the add-in puts on the form designer's menu only for some selections: when one is on
// and still not there, the selection is why.
struct SelectionCommand {
  std::string_view caption, when;
};
constexpr SelectionCommand kSelectionCommands[] = {
    {"Swap Controls", "exactly two controls are selected"},
    {"Selected Controls", "two or more controls are selected"},
};

// How to put a tool in a place: on the Add-ins Display page of General Options (the tool list for
// the menu and the toolbar, its Type box picked first for the toolbar; the list below it for a
// context menu), or from the shell with qvreg before the next start.
std::string WayToPutOn(const Placeable& tool, const std::string& registry) {
  const std::string flag = std::string(tool.key) + std::string(tool.suffix);
  std::string page;
  if (tool.suffix == qv::SuffixMenu) {
    page = "tick it on the Add-ins Display page of General Options";
  } else if (tool.suffix == qv::SuffixToolbar) {
    page = "pick \"Toolbar\" in the Type box of the Add-ins Display page of General Options first "
           "(pick frmGeneralOptions.cboType Toolbar), then tick it there";
  } else {
    for (const auto& context : qv::ContextPlacements())
      if (context.Key == tool.key && context.Suffix == tool.suffix)
        page = "tick \"" + std::string(context.Caption) + std::string(context.PlaceText) +
               "\" in the lower list of the Add-ins Display page of General Options (frmGeneralOptions.lvwOthers)";
  }
  return page + ", or set it with `qvreg " + (registry.empty() ? std::string() : "--registry " + ShellWord(registry) + " ") +
         "set 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' " + flag +
         " True`; it shows from the next start";
}

bool FlagIsOn(const Placeable& tool) {
  try {
    return vb::CBool(vb::GetSetting("Qorvanette", "Options", std::string(tool.key) + std::string(tool.suffix)));
  } catch (const vb::VbError&) {
    return false;
  }
}

// When the caption is one of the add-in's tools and that tool is off the place the line looked in
// (the add-in's menu or toolbar, or a context menu it puts commands on), as most are at first: the
// ways to put it on there; when the tool cannot go there, where it can go. Empty otherwise.
std::string ToolThatIsOff(const office::CommandBar& bar, const std::string& level, const std::string& caption,
                          const std::string& registry) {
  const std::string_view looked = PlaceLookedIn(bar, level);
  if (looked.empty()) return {};
  const std::vector<Placeable> places = PlacesOf(caption);
  for (const Placeable& tool : places) {
    if (tool.suffix != looked) continue;
    if (FlagIsOn(tool)) {
      for (const SelectionCommand& command : kSelectionCommands)
        if (tool.suffix == qv::SuffixFormDesigner && command.caption == tool.caption)
          return "; " + std::string(tool.caption) + " is on " + std::string(PlaceName(looked)) + " and shows while " +
                 std::string(command.when) + ": select them first (designer FORM, then select-controls NAME NAME)";
      return {};
    }
    return "; " + std::string(tool.caption) + " is a tool that is off " + std::string(PlaceName(looked)) + ": " +
           WayToPutOn(tool, registry);
  }
  // Not a tool of this place: the context menu it goes on, if any (the menu and toolbar take every
  // other tool, so a context command is the one case).
  for (const Placeable& tool : places) {
    if (tool.suffix == qv::SuffixMenu || tool.suffix == qv::SuffixToolbar) continue;
    return "; " + std::string(tool.caption) + " is not put on " + std::string(PlaceName(looked)) + " but on " +
           std::string(PlaceName(tool.suffix)) + (FlagIsOn(tool) ? ", where it is on" : ": " + WayToPutOn(tool, registry));
  }
  return {};
}

// A command of the code window's "Pr&oc. Re-Coder" menu that is hidden: the recoder shows the
// commands ticked on General Options' Proc. Recoder page, by the row that governs each, which the
// add-in puts on each command's Tag. Empty for any other command.
std::string HiddenRecoderCommand(const office::CommandBar& bar, const std::vector<std::string>& captions,
                                 const office::CommandBarControl& command) {
  if (!vb::IEquals(bar.Name(), "Code Window") || captions.size() < 2 ||
      !vb::IEquals(office::StripAccessKey(captions[0]), "Proc. Re-Coder"))
    return {};
  const std::string row = command.Tag();
  if (row.empty()) return {};
  return "; the Pr&oc. Re-Coder menu shows the commands ticked on the Proc. Recoder page of General Options: "
         "tick \"" + row + "\" there (pick frmGeneralOptions.tabOptions 4, tick frmGeneralOptions.lvwProcRecoder \"" +
         row + "\", click frmGeneralOptions.cmdOK); it shows from the next start";
}

// What a control of a bar is found by: its caption, or for a button without one its tooltip.
std::string FoundBy(const office::CommandBarControl& c) {
  return c.Caption().empty() && c.Type() != office::msoControlPopup ? c.ToolTipText() : c.Caption();
}

// The captions from `level` down to a control below one of its menus that reads as `text`,
// searched level by level; empty when there is none.
std::vector<std::string> PathBelow(office::CommandBar& level, const std::string& text) {
  std::vector<office::CommandBar*> bars{&level};
  std::vector<std::vector<std::string>> paths{{}};
  for (std::size_t k = 0; k < bars.size(); ++k) {
    if (k > 0)
      if (auto found = office::FindControl(*bars[k], text)) {
        paths[k].push_back(office::StripAccessKey(FoundBy(*found)));
        return paths[k];
      }
    for (const auto& c : bars[k]->Controls()) {
      if (c->Type() != office::msoControlPopup) continue;
      bars.push_back(c->CommandBar().get());
      paths.push_back(paths[k]);
      paths.back().push_back(office::StripAccessKey(FoundBy(*c)));
    }
  }
  return {};
}

// A line's words as a script writes them: quoted where they hold a blank.
std::string ScriptWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += (out.empty() ? "" : " ") + (w.find(' ') != std::string::npos || w.empty() ? "\"" + w + "\"" : w);
  return out;
}

// The caption the words from `from` on spell when read as one, as a person who quoted it as a
// shell does (or not at all) meant it: the level's caption it names, else empty.
std::string CaptionInPieces(office::CommandBar& level, const ScriptLine& line, std::size_t from) {
  std::vector<std::string> pieces(line.Words.begin() + static_cast<std::ptrdiff_t>(from), line.Words.end());
  std::string caption = vb::Join(pieces, " ");
  caption = vb::Replace(caption, "\\ ", " ");
  if (caption.size() >= 2 && caption.front() == '\'' && caption.back() == '\'') caption = caption.substr(1, caption.size() - 2);
  if (caption == line.Words[from] || !office::FindControl(level, caption)) return {};
  return caption;
}

// Why a path of captions finds no command: the level where it stops, with the captions there are.
std::string NoCommand(office::CommandBar& bar, const ScriptLine& line, const std::string& registry) {
  office::CommandBar* level = &bar;
  std::string levelName = bar.Name();
  for (size_t i = 2; i < line.Words.size(); ++i) {
    auto found = office::FindControl(*level, line.Words[i]);
    std::string why;
    if (!found) {
      std::vector<std::string> captions;
      for (const auto& c : level->Controls()) captions.push_back(FoundBy(*c));
      why = vb::NoItem(line.Words[i], captions) + " (on " + levelName + ")";
      if (const auto below = PathBelow(*level, line.Words[i]); !below.empty()) {
        std::vector<std::string> words(line.Words.begin(), line.Words.begin() + static_cast<std::ptrdiff_t>(i));
        words.insert(words.end(), below.begin(), below.end());
        why += "; " + below.back() + " is under " + below[below.size() - 2] + " there: " + ScriptWords(words);
      } else if (const std::string caption = CaptionInPieces(*level, line, i); !caption.empty()) {
        std::vector<std::string> words(line.Words.begin(), line.Words.begin() + static_cast<std::ptrdiff_t>(i));
        words.push_back(caption);
        why += "; qvide quotes a caption that holds blanks with \"..\" (a shell's '..' or \\ are no quotes here): " +
               ScriptWords(words);
      } else {
        why += ToolThatIsOff(bar, levelName, line.Words[i], registry);
      }
    } else if (i + 1 < line.Words.size() && !dynamic_cast<const office::CommandBarPopup*>(found.get())) {
      // A button has no CommandBar to ask (the object model raises 438 for it).
      why = office::StripAccessKey(found->Caption()) + " holds no menu; `" +
            ScriptWords(std::vector<std::string>(line.Words.begin(), line.Words.begin() + static_cast<std::ptrdiff_t>(i) + 1)) +
            "` chooses it";
    }
    if (!why.empty()) return "no such command on " + line.Words[1] + ": " + line.Text + "; " + why;
    levelName = office::StripAccessKey(found->Caption());
    level = found->CommandBar().get();
  }
  return "no such command on " + line.Words[1] + ": " + line.Text;
}

// The IDE's windows, one a line: caption, type number and the marks a person sees (the active
// window, a hidden one).
std::string WindowList(vbide::VBE& vbe) {
  std::string out;
  const vbide::WindowRef active = vbe.ActiveWindow();
  for (const vbide::WindowRef& window : vbe.Windows()) {
    out += window->Caption() + " | type " + std::to_string(window->Type());
    if (window == active) out += " active";
    if (!window->Visible()) out += " hidden";
    out += "\n";
  }
  return out;
}

// What a person types into the Immediate window: it takes the focus, then each character.
void TypeIntoImmediate(vbide::VBE& vbe, const ScriptLine& line) {
  for (const vbide::WindowRef& window : vbe.Windows())
    if (window->Type() == vbide::vbext_wt_Immediate) {
      window->SetFocus();
      for (unsigned char c : line.Words[1]) vbe.Immediate().Key(0, 0, c);
      return;
    }
  throw ScriptError(line.Number, "the IDE has no Immediate window");
}

// Tools > Options > Require Variable Declaration, where the IDE keeps it: a REG_DWORD
// "RequireDeclaration" under HKEY_CURRENT_USER\Software\Microsoft\Visual Basic\6.0, on when not 0.
bool RequireDeclarationSetting() {
  reg::HKEY key = 0;
  if (reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\Visual Basic\\6.0", 0, reg::KEY_READ, &key) != 0)
    return false;
  unsigned long type = 0, value = 0, size = sizeof(value);
  long status = reg::RegQueryValueEx(key, "RequireDeclaration", nullptr, &type, reinterpret_cast<unsigned char*>(&value), &size);
  reg::RegCloseKey(key);
  return status == 0 && type == reg::REG_DWORD && (value & 0xFFFFFFFFul) != 0;
}

// The mouse keys and buttons a wheel turn is made with ("shift", "ctrl+left" ...) as MK_ bits.
win32::WORD WheelKeys(const ScriptLine& line) {
  win32::WORD keys = 0;
  if (line.Words.size() < 3) return keys;
  for (const auto& word : vb::Split(line.Words[2], "+")) {
    static constexpr std::pair<const char*, win32::WORD> kKeys[] = {
        {"shift", win32::MK_SHIFT}, {"ctrl", win32::MK_CONTROL},   {"left", win32::MK_LBUTTON},
        {"right", win32::MK_RBUTTON}, {"middle", win32::MK_MBUTTON}, {"x1", win32::MK_XBUTTON1},
        {"x2", win32::MK_XBUTTON2}};
    bool known = false;
    for (const auto& [name, bit] : kKeys)
      if (vb::IEquals(word, name)) {
        keys |= bit;
        known = true;
      }
    if (!known) throw ScriptError(line.Number, "unknown wheel key " + word + " (shift, ctrl, left, right, middle, x1, x2)");
  }
  return keys;
}

// save and save-all. A project the IDE made (new-project, or qvide started without one) has no
// file yet: the IDE would ask where to put it, and a script is told that it was not written. The
// projects that have files are written all the same.
void Save(vbide::VBE& vbe, const ScriptLine& line, bool everything) {
  std::vector<std::string> unsaved;
  for (const auto& p : vbe.VBProjects())
    if (p->FileName().empty()) unsaved.push_back(p->Name());
  vbe.SaveAll(everything);
  if (unsaved.empty()) return;
  const bool others = unsaved.size() < static_cast<std::size_t>(vbe.VBProjects().Count());
  const bool one = unsaved.size() == 1;
  throw ScriptError(line.Number, (one ? "the project " : "the projects ") + vb::Join(unsaved, ", ") +
                                     (one ? " has no file yet and was not written" : " have no file yet and were not written") +
                                     (others ? " (the other projects' files were)" : "") +
                                     "; qvide saves projects it opened from a .vbp or .vbg");
}

// Why the IDE refuses a component's name, which it tells only as "Invalid property value": a name
// is a letter, then letters, digits and _, at most 40 characters. A byte of UTF-8 read under a
// locale that is not UTF-8 is one character of the code page, rarely a letter.
std::string WhyNameIsRefused(const std::string& name) {
  constexpr std::size_t kLongest = vbide::VBComponent::kLongestName;
  const std::string rule =
      "a name is a letter, then letters, digits and _, at most " + std::to_string(kLongest) + " characters";
  if (name.empty()) return "a name cannot be empty; " + rule;
  std::string why;
  for (std::size_t i = 0; i < name.size() && why.empty(); ++i) {
    const char c = name[i];
    if (i == 0 ? vb::IsNameLetter(c) : vb::IsNameChar(c)) continue;
    const auto byte = static_cast<unsigned char>(c);
    why = "its character " + std::to_string(i + 1) + " is " +
          (c == ' '                         ? std::string("a blank")
           : byte < 32                      ? "a control character"
           : byte >= 0x80 && !ConsoleConverts() ? "the byte 0x" + vb::Hex(byte)
                                            : "\"" + std::string(1, c) + "\"") +
          (i == 0 ? ", and a name starts with a letter" : ", which is no letter, digit or _");
    if (byte >= 0x80 && !ConsoleConverts())
      why += " (the locale is not UTF-8, so the script's bytes are read one character each and a letter written in "
             "UTF-8 becomes two: run qvide under a UTF-8 locale, LC_ALL=C.UTF-8, to type letters beyond ASCII)";
  }
  if (why.empty() && name.size() > kLongest) why = "it has " + std::to_string(name.size()) + " characters";
  if (why.empty()) return {};
  return "the name \"" + name + "\" is refused: " + why + "; " + rule;
}

struct ComponentKind {
  const char* word;
  vbide::vbext_ComponentType type;
};

constexpr ComponentKind kComponentKinds[] = {
    {"module", vbide::vbext_ct_StdModule},     {"class", vbide::vbext_ct_ClassModule},
    {"form", vbide::vbext_ct_VBForm},          {"mdiform", vbide::vbext_ct_VBMDIForm},
    {"propertypage", vbide::vbext_ct_PropPage}, {"usercontrol", vbide::vbext_ct_UserControl},
    {"userdocument", vbide::vbext_ct_DocObject},
};

}  // namespace

Session::Session() : vbe_(std::make_unique<vbide::VBE>()), actions_(MakeActions()) {
  // Keystrokes that no form takes go to the IDE's own windows (the Immediate window, a code pane).
  vb::SetKeysFallback([this](const vb::KeyStroke& k) { vbe_->SendKeystroke(k.KeyCode, k.Shift, k.Ascii); });
}

Session::~Session() {
  // A destructor must not throw; main disconnects first and reports what the add-in raised.
  try {
    Disconnect();
  } catch (...) {
  }
  vb::SetKeysFallback(nullptr);
}

void Session::Open(const std::string& path) {
  vbe_->SetRequireVariableDeclaration(RequireDeclarationSetting());
  if (path.empty()) {
    vbe_->NewProject(vbide::vbext_pt_StandardExe);
    return;
  }
  std::string file = fs::is_directory(path) ? ProjectFileIn(path) : path;
  // The name is the host's (UTF-8 on disk): its extension is asked of the host path, never of the
  // text by code-page character, which would pair a UTF-8 byte with the ".".
  std::string extension = fs::path(file).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".vbg")
    vbe_->OpenProjectGroup(file);
  else if (extension == ".vbp")
    vbe_->OpenProject(file);
  else
    throw std::runtime_error("not a project or project group: " + vb::ShownHostText(file) +
                             " (qvide opens a .vbp, a .vbg or a folder holding one; a script is given with --script FILE)");
  // The IDE tells about each project of a group and each component it could not load, and opens
  // the rest.
  for (const auto& notice : vbe_->GroupLoadNotices()) vb::TranscriptLine("recovered " + notice);
  for (const auto& error : vbe_->GroupLoadErrors()) vb::TranscriptError(error);
  for (const auto& project : vbe_->VBProjects()) {
    for (const auto& notice : project->LoadNotices()) vb::TranscriptLine("recovered " + notice);
    for (const auto& error : project->LoadErrors()) vb::TranscriptError(error);
  }
}

std::vector<std::string> Session::NotOpened() const {
  std::vector<std::string> missing;
  for (const auto& error : vbe_->GroupLoadErrors()) missing.push_back(error.Description);
  for (const auto& project : vbe_->VBProjects())
    for (const auto& file : project->UnloadedFiles()) missing.push_back(vb::ShownText(file) + " (" + project->Name() + ")");
  return missing;
}

std::vector<std::string> Session::UnsavedWork() const {
  std::vector<std::string> unsaved;
  for (const auto& project : vbe_->VBProjects()) {
    for (const auto& component : project->VBComponents())
      if (component->IsDirty()) unsaved.push_back(component->Name() + " (" + project->Name() + ")");
    if (project->ProjectFileChanged()) unsaved.push_back(project->Name() + ".vbp");
  }
  return unsaved;
}

std::vector<std::string> Session::ProjectsWithUnsavedWork() const {
  std::vector<std::string> projects;
  for (const auto& project : vbe_->VBProjects()) {
    bool changed = project->ProjectFileChanged();
    for (const auto& component : project->VBComponents()) changed = changed || component->IsDirty();
    if (changed) projects.push_back(project->Name());
  }
  return projects;
}

void Session::Connect(const std::string& libraryPath, vbide::ext_ConnectMode mode) {
  library_ = std::make_unique<AddinLibrary>(libraryPath);
  addin_ = library_->Create("Qorvanette.Connect").release();
  vbide::CustomArray custom;
  addin_->Initialize();
  addin_->OnConnection(*vbe_, mode, *addin_, custom);
  // The IDE sends start-up complete only to add-ins it loads while starting.
  if (mode == vbide::ext_cm_Startup) addin_->OnStartupComplete(custom);
  // One transcript line: the name the Add-In Manager lists (with its version), else the first
  // line of the description.
  std::string name = addin_->DisplayName;
  if (name.empty()) name = addin_->Description.substr(0, addin_->Description.find_first_of("\r\n"));
  vb::TranscriptLine("addin Qorvanette.Connect connected: " + name);
}

void Session::Disconnect() {
  if (!addin_) return;
  vbide::AddinInstance* addin = addin_;
  addin_ = nullptr;
  vbide::CustomArray custom;
  addin->OnBeginShutdown(custom);
  addin->OnDisconnection(vbide::ext_dm_HostShutdown, custom);
  addin->Terminate();
  delete addin;
  library_.reset();
}

std::shared_ptr<vbide::VBComponent> Session::ActiveDesigner(const ScriptLine& line) const {
  auto component = designer_.lock();
  if (!component || !component->Designer()) throw ScriptError(line.Number, "no designer is open");
  return component;
}

vbide::VBControlRef Session::DesignerControl(const std::string& name) const {
  auto component = designer_.lock();
  if (!component || !component->Designer()) return nullptr;
  auto& controls = component->Designer()->VBControls();
  for (long i = 1; i <= controls.Count(); ++i)
    if (vb::IEquals(controls.Item(i)->Name(), name)) return controls.Item(i);
  return nullptr;
}

void ListActionHelp(std::ostream& out) {
  // The table of a session that never opens anything: its actions are listed, none is run.
  ListActions(Session().Actions(), out, true);
}

// Each action with what it takes and does, for `help` and --help, in the order `help` lists them;
// made once, with the session.
std::vector<Action> Session::MakeActions() {
  // The window actions come first, as `help` lists them.
  std::vector<Action> actions = FormActions();
  using Group = std::vector<Action> (Session::*)();
  for (Group group : {&Session::ProjectActions, &Session::CommandBarActions, &Session::CodePaneActions,
                      &Session::DesignerActions, &Session::IdeActions, &Session::SessionActions}) {
    std::vector<Action> more = (this->*group)();
    actions.insert(actions.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return actions;
}

// The components of a project: their code printed, a new one added.
std::vector<Action> Session::ProjectActions() {
  vbide::VBE& vbe = *vbe_;
  return {
      {"print", 1, 2,
       [&vbe](const ScriptLine& l) {
         auto component = FindComponent(vbe, l, 1);
         auto module = component->CodeModule();
         if (!module) throw ScriptError(l.Number, component->Name() + " has no code");
         for (long i = 1; i <= module->CountOfLines(); ++i) PrintText(std::cout, module->Lines(i, 1) + "\n");
         std::cout.flush();
       },
       "COMPONENT [PROJECT]", "prints the component's code as its code window shows it"},
      {"add-component", 1, 2,
       [&vbe](const ScriptLine& l) {
         for (const auto& k : kComponentKinds)
           if (vb::IEquals(l.Words[1], k.word)) {
             FindProject(vbe, l, 2)->VBComponents().Add(k.type);
             return;
           }
         std::vector<std::string> kinds;
         for (const auto& k : kComponentKinds) kinds.push_back(k.word);
         throw ScriptError(l.Number, "unknown component type " + l.Words[1] + "; the types are " + vb::Join(kinds, ", "));
       },
       "TYPE [PROJECT]", "adds a module, class, form, mdiform, propertypage, usercontrol or userdocument"},
  };
}

// The command bars: a command chosen by its captions, the bars and menus listed.
std::vector<Action> Session::CommandBarActions() {
  vbide::VBE& vbe = *vbe_;
  return {
      {"menu", 2, kAnyNumber,
       [this, &vbe](const ScriptLine& l) {
         auto bar = CommandBarOf(vbe, l);
         std::vector<std::string> captions(l.Words.begin() + 2, l.Words.end());
         auto control = office::FindControlPath(*bar, captions);
         if (!control) throw ScriptError(l.Number, NoCommand(*bar, l, registry_));
         try {
           office::Click(*control);
         } catch (vb::VbError& e) {
           if (e.Fact == vb::ErrorFact::Hidden) e.Description += HiddenRecoderCommand(*bar, captions, *control);
           throw;
         }
       },
       "BAR CAPTION...", "chooses a command: a bar by number or name (see list), then a caption a level"},
      {"list", 0, kAnyNumber,
       [this, &vbe](const ScriptLine& l) {
         if (l.Words.size() == 1) {
           std::cout << BarList(*vbe.CommandBars());
           return;
         }
         auto bar = CommandBarOf(vbe, l);
         if (l.Words.size() > 2) {
           auto control = office::FindControlPath(*bar, std::vector<std::string>(l.Words.begin() + 2, l.Words.end()));
           if (!control) throw ScriptError(l.Number, NoCommand(*bar, l, registry_));
           if (!dynamic_cast<const office::CommandBarPopup*>(control.get()))
             throw ScriptError(l.Number, control->Caption() + " is not a menu");
           bar = control->CommandBar();
         }
         std::cout << CommandList(*bar);
       },
       "[BAR [CAPTION...]]", "prints the command bars, or the commands of a bar or of a menu on it"},
  };
}

// The code windows: one opened, a component selected, the caret put and read back.
std::vector<Action> Session::CodePaneActions() {
  vbide::VBE& vbe = *vbe_;
  return {
      {"code", 1, 2, [&vbe](const ScriptLine& l) { vbe.OpenCodeWindow(FindComponent(vbe, l, 1)); },
       "COMPONENT [PROJECT]", "opens the component's code window"},
      // A click on the component in the Project Explorer: selected, no window opened.
      {"select-component", 1, 2, [&vbe](const ScriptLine& l) { vbe.SetSelectedVBComponent(FindComponent(vbe, l, 1)); },
       "COMPONENT [PROJECT]", "selects the component in the Project Explorer, no window opened"},
      {"select", 2, 4,
       [&vbe](const ScriptLine& l) {
         if (l.Words.size() == 4) throw ScriptError(l.Number, "select takes LINE COL [LINE COL]");
         auto pane = vbe.ActiveCodePane();
         if (!pane) throw ScriptError(l.Number, kNoCodeWindow);
         long line = Number(l, 1), col = Number(l, 2);
         long endLine = l.Words.size() == 5 ? Number(l, 3) : line, endCol = l.Words.size() == 5 ? Number(l, 4) : col;
         // The IDE says only "Invalid procedure call"; a script is told which end it missed.
         const auto module = pane->CodeModule();
         const long count = module ? module->CountOfLines() : 0;
         for (long at : {line, endLine})
           if (module && (at < 1 || at > std::max(count, 1L)))
             throw ScriptError(l.Number, "line " + std::to_string(at) + (at < 1 ? " is before the start" : " is past the end") +
                                             " of " + module->Name() + ", which has " + std::to_string(count) +
                                             (count == 1 ? " line" : " lines"));
         for (const auto& [at, column] : {std::pair{line, col}, std::pair{endLine, endCol}})
           if (column < 1)
             throw ScriptError(l.Number, "column " + std::to_string(column) + " is before the start of line " +
                                             std::to_string(at) + "; columns start at 1");
         if (endLine < line || (endLine == line && endCol < col))
           throw ScriptError(l.Number, "the selection would end at line " + std::to_string(endLine) + " column " +
                                           std::to_string(endCol) + ", before it starts");
         // The columns count the characters of their lines, as the code window's do.
         pane->SetSelection(line, vb::Column(col), endLine, vb::Column(endCol));
       },
       "LINE COL [LINE COL]", "puts the caret, or selects from one place to the other, in the code window"},
      {"pane", 0, 0,
       [&vbe](const ScriptLine& l) {
         auto pane = vbe.ActiveCodePane();
         auto module = pane ? pane->CodeModule() : nullptr;
         if (!module) throw ScriptError(l.Number, kNoCodeWindow);
         long line = 0, endLine = 0;
         vb::Column col, endCol;
         pane->GetSelection(line, col, endLine, endCol);
         std::cout << module->Name() << " " << line << " " << col.Number() << " " << endLine << " " << endCol.Number() << " top "
                   << pane->TopLine() << "\n";
         std::cout.flush();
       },
       nullptr, "prints the active code pane's module, selection and top line"},
      // The caret as a person reads it: start line, start column, end line, end column.
      {"selection", 0, 0,
       [&vbe](const ScriptLine& l) {
         auto pane = vbe.ActiveCodePane();
         if (!pane || !pane->CodeModule()) throw ScriptError(l.Number, kNoCodeWindow);
         long line = 0, endLine = 0;
         vb::Column col, endCol;
         pane->GetSelection(line, col, endLine, endCol);
         std::cout << line << " " << col.Number() << " " << endLine << " " << endCol.Number() << "\n";
         std::cout.flush();
       },
       nullptr, "prints the code pane's selection: start line and column, end line and column"},
  };
}

// The designer a script opened last and its controls; rename and remove fall back to components.
std::vector<Action> Session::DesignerActions() {
  vbide::VBE& vbe = *vbe_;
  return {
      {"designer", 1, 2,
       [this, &vbe](const ScriptLine& l) {
         auto component = FindComponent(vbe, l, 1);
         vbe.OpenDesigner(component);
         designer_ = component;
       },
       "COMPONENT [PROJECT]", "opens the designer of a form, user control or property page"},
      {"select-controls", 1, kAnyNumber,
       [this, &vbe](const ScriptLine& l) {
         vbe.SelectControls(ActiveDesigner(l), std::vector<std::string>(l.Words.begin() + 1, l.Words.end()));
       },
       "NAME...", "selects controls in the open designer"},
      {"add-control", 1, 2,
       [this](const ScriptLine& l) {
         auto control = ActiveDesigner(l)->Designer()->VBControls().Add(l.Words[1]);
         if (l.Words.size() == 3) control->SetName(l.Words[2]);
       },
       "PROGID [NAME]", "adds a control (VB.TextBox ...) to the open designer"},
      {"rename", 2, 2,
       [this, &vbe](const ScriptLine& l) {
         if (auto control = DesignerControl(l.Words[1])) {
           control->SetName(l.Words[2]);
           return;
         }
         // The second word is the new name, not a project: the component is the active project's.
         ScriptLine component = l;
         component.Words.resize(2);
         auto found = FindComponent(vbe, component, 1);
         try {
           found->SetName(l.Words[2]);
         } catch (vb::VbError& e) {
           if (e.Number == vb::vbErrInvalidPropertyValue)
             if (std::string why = WhyNameIsRefused(l.Words[2]); !why.empty()) e.Description += ": " + why;
           // The IDE says only that it can't edit the module; the person needs the file and why.
           if (e.Number == vb::vbErrReadOnlyComponent && found->IsReadOnly())
             e.Description += ": its file " + vb::ShownText(found->FileNames(1)) +
                              " is read-only (make it writable, or check it out, to rename it)";
           throw;
         }
       },
       "COMPONENT-OR-CONTROL NEW-NAME", "renames a control of the open designer, else a component"},
      {"remove", 1, 1,
       [this, &vbe](const ScriptLine& l) {
         if (auto control = DesignerControl(l.Words[1])) {
           control->Delete();
           return;
         }
         auto component = FindComponent(vbe, l, 1);
         component->Collection()->Remove(component);
       },
       "COMPONENT-OR-CONTROL", "removes a control of the open designer, else a component"},
  };
}

// What a person does to the IDE and the machine around it: keys, run mode, the clock, the
// clipboard, the windows, the Immediate window and the mouse wheel.
std::vector<Action> Session::IdeActions() {
  vbide::VBE& vbe = *vbe_;
  return {
      {"hotkey", 1, 1,
       [](const ScriptLine& l) {
         auto [modifiers, key] = HotKeyOf(l);
         if (!win32::PressHotKey(modifiers, key)) vb::TranscriptLine("hotkey " + l.Words[1] + ": not registered");
       },
       "KEYS", "presses a system-wide hot key (SendKeys notation: ^+P)"},
      {"new-project", 0, 0, [&vbe](const ScriptLine&) { vbe.NewProject(vbide::vbext_pt_StandardExe); },
       nullptr, "adds a new Standard EXE project"},
      {"run", 0, 0, [&vbe](const ScriptLine&) { vbe.SetMode(vbide::vbext_vm_Run); },
       nullptr, "puts the IDE into run mode"},
      {"wait", 1, 1, [](const ScriptLine& l) { vb::AdvanceClock(Number(l, 1)); },
       "MILLISECONDS", "moves the clock on, running the timers that fall due"},
      {"clipboard", 0, 1,
       [](const ScriptLine& l) {
         if (l.Words.size() == 2) {
           vb::Clipboard().SetText(l.Words[1]);
           return;
         }
         std::cout << vb::Clipboard().GetText() << "\n";
         std::cout.flush();
       },
       "[TEXT]", "sets the clipboard's text, or prints it"},
      {"windows", 0, 0, [&vbe](const ScriptLine&) { PrintText(std::cout, WindowList(vbe)); },
       nullptr, "prints the IDE's windows: caption, type number, active, hidden"},
      {"immediate", 0, 1,
       [&vbe](const ScriptLine& l) {
         if (l.Words.size() == 1) {
           PrintText(std::cout, vb::Replace(vbe.Immediate().Text(), "\r\n", "\n"));
           if (!vbe.Immediate().Text().empty() && !vb::IEndsWith(vbe.Immediate().Text(), "\n")) std::cout << "\n";
           std::cout.flush();
           return;
         }
         TypeIntoImmediate(vbe, l);
       },
       "[TEXT]", "types the text into the Immediate window, or prints the window's text"},
      {"wheel", 1, 2,
       [&vbe](const ScriptLine& l) {
         long notches = Number(l, 1);
         win32::WORD keys = WheelKeys(l);
         win32::HWND client = win32::FindWindowEx(vbe.MainWindow()->hWnd(), 0, "MDIClient", nullptr);
         // One message a notch, each a full notch's delta, as a wheel sends them.
         for (long i = 0; i < std::abs(notches); ++i) {
           win32::PostMouseWheel(client, static_cast<win32::SHORT>(notches > 0 ? 120 : -120), keys);
           win32::PumpMessages();
         }
       },
       "NOTCHES [KEY+KEY...]", "turns the mouse wheel over the code windows (shift, ctrl, left ...)"},
  };
}

// The session itself: saving, help, and the words that end it.
std::vector<Action> Session::SessionActions() {
  vbide::VBE& vbe = *vbe_;
  const auto endsTheSession = [](const ScriptLine& l) {
    throw ScriptError(l.Number, l.Words[0] + " ends the session once no window is showing: close it first");
  };
  return {
      {"save", 0, 0, [&vbe](const ScriptLine& l) { Save(vbe, l, false); },
       nullptr, "writes the files that changed (components, .vbp, .vbg)"},
      {"save-all", 0, 0, [&vbe](const ScriptLine& l) { Save(vbe, l, true); },
       nullptr, "writes every file of the open projects; unchanged ones byte for byte"},
      // Run lists the actions of this table for it.
      {"help", 0, 0, [](const ScriptLine&) {}, nullptr, "prints every action with its arguments, one a line"},
      // The driver ends the session on them at the top level; with a window or box up they wait.
      {"quit", 0, 0, endsTheSession,
       nullptr, "ends the session, as the script's end (or Ctrl-D at the console) does"},
      {"exit", 0, 0, endsTheSession,
       nullptr, "the same as quit"},
  };
}

void Session::Run(const ScriptLine& line) {
  if (vb::IEquals(line.Words[0], "help") && line.Words.size() == 1) {
    ListActions(actions_, std::cout);
    if (console_) std::cout << "(quit, exit or Ctrl-D, the end of the input, ends the session)\n";
    return;
  }
  RunAction(actions_, line);
  // Between two things a person does, the IDE's message loop delivers what was posted meanwhile.
  win32::PumpMessages();
}

}  // namespace qvide
