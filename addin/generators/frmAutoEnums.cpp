#include "generators/frmAutoEnums.h"

#include <algorithm>
#include <map>
#include <string>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneralCode.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "generators/frmAutoEnumsOptions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmAutoEnums";
constexpr std::string_view kWindowName = "Auto Enums";
constexpr long kMinWidth = 5900;
constexpr long kMinHeight = 3000;

const bool registered = vb::RegisterFormClass<frmAutoEnums>("frmAutoEnums");

const bool kLauncher = RegisterLauncher<frmAutoEnums>("Show_AutoEnums", [](frmAutoEnums& w, Launch&) {
  return w.LoadEnums() ? SetUpResult::Show : SetUpResult::Unload;
});

bool OptionOn(std::string_view key) { return Options::ReadLong(key, 0) != 0; }

void Tell(const std::string& text) { vb::MsgBox(text, vb::vbExclamation); }

bool SameName(const clsDeclaration& declaration, std::string_view word) {
  return vb::IEquals(vb::Trim(declaration.Original_Prefix() + declaration.Original_Name()), vb::Trim(word));
}

const std::string kBreak = "\r\n";

// The directives a member's case goes under: none when every build has the member (it is written
// outside the #If blocks, or in each branch of one #If block that has an #Else), else those of the
// first place it is written, which give it.
frmAutoEnums::Branch BranchOf(const clsMember& member) {
  const auto& places = member.Branches;
  if (places.empty()) return {};
  const auto elsePlace = std::find_if(places.begin(), places.end(), [](const auto& place) {
    return place.size() == 1 && DirectiveOf(place[0].back()) == Directive::Else;
  });
  if (elsePlace == places.end()) return places.front();
  const std::vector<std::string>& branches = (*elsePlace)[0];
  for (std::size_t n = 1; n < branches.size(); ++n) {
    const std::vector<std::string> before(branches.begin(), branches.begin() + static_cast<long>(n));
    if (std::none_of(places.begin(), places.end(), [&](const auto& place) { return place.size() == 1 && place[0] == before; }))
      return places.front();
  }
  return {};
}

}  // namespace

frmAutoEnums::frmAutoEnums() : Form("frmAutoEnums") {
  Caption("Auto Enums");
  Move(2000, 1000, 7050, 3480);

  fraAutoEnums.Caption("&Auto Enums");
  fraAutoEnums.Move(120, 60, 6720, 2180);
  lvwAutoEnums.Move(105, 240, 6495, 1790);
  lvwAutoEnums.View(vb::lvwReport);
  lvwAutoEnums.Checkboxes(true);
  lvwAutoEnums.LabelEdit(vb::lvwManual);
  lvwAutoEnums.ColumnHeaders().Add(0, {}, "Name", 3200);
  lvwAutoEnums.ColumnHeaders().Add(0, {}, "Value", 3200);
  cmdPaste.Caption("C&reate");
  cmdPaste.Default(true);
  cmdPaste.Enabled(false);
  cmdPaste.Move(4345, 2340, 1215, 375);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(5620, 2340, 1215, 375);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuAutoEnums.Caption("&Auto Enums...");
  mnuGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuHelpSep.Caption("-");
  mnuAbout.Caption("&About");

  On(Load, &frmAutoEnums::Form_Load);
  On(Resize, &frmAutoEnums::Form_Resize);
  On(cmdPaste.Click, &frmAutoEnums::cmdPaste_Click);
  On(mnuAutoEnums.Click, &frmAutoEnums::mnuAutoEnums_Click);
  cmdClose.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuExit.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "AutoEnums.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  lvwAutoEnums.ItemCheck.Bind([this](vb::ListItem&) { vb::Try([&] { EnableCreate(); }); });
  lvwAutoEnums.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
}

void frmAutoEnums::Form_Load() {
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  vb::Try([&] { lvwAutoEnums.ListItems().Clear(); });
}

void frmAutoEnums::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { fraAutoEnums.Width(Width() - 330); });
  step([&] { fraAutoEnums.Height(Height() - 1300); });
  step([&] { lvwAutoEnums.Width(fraAutoEnums.Width() - 225); });
  step([&] { lvwAutoEnums.Height(fraAutoEnums.Height() - 390); });
  step([&] {
    for (long i = 1; i <= lvwAutoEnums.ColumnHeaders().Count(); ++i)
      lvwAutoEnums.ColumnHeaders().Item(i).Width = lvwAutoEnums.Width() / 2 - 50;
  });
  step([&] { cmdPaste.Top(fraAutoEnums.Top() + fraAutoEnums.Height() + 100); });
  step([&] { cmdClose.Top(cmdPaste.Top()); });
  step([&] { cmdClose.Left(Width() - 1430); });
  step([&] { cmdPaste.Left(cmdClose.Left() - 1275); });
}

void frmAutoEnums::EnableCreate() {
  bool any = false;
  for (const auto& item : lvwAutoEnums.ListItems())
    if (item->Checked()) any = true;
  cmdPaste.Enabled(any);
}

bool frmAutoEnums::FindVariableType(vbide::VBProject& project, vbide::CodeModule& cm, const std::string& word,
                                    std::string& type) {
  if (!word.empty() && word[0] == 'm') {
    // A module-level variable: the first declaration of that name in any module of the project.
    for (const auto& component : project.VBComponents()) {
      if (!SuitableComponentWithCode(component->Type()) || !component->CodeModule()) continue;
      auto declarations = Get_Module_Declarations(*component->CodeModule());
      if (!declarations) continue;
      for (const auto& declaration : *declarations)
        if (SameName(*declaration, word)) {
          type = declaration->Variable_Type();
          return true;
        }
    }
    return false;
  }
  // A local variable: the Dim statements of the procedure that holds the line (of a procedure
  // written in more than one #If branch, the copy that holds it).
  const CodeReading reading(cm);
  const ProcedureLines* procedure = reading.ProcedureAt(line_);
  if (!procedure) return false;
  const long start = GetProcedureRealStartLine(cm, procedure->start, false);
  auto declarations = Get_Procedure_Declarations(project.Name(), cm, start, procedure->last + 1);
  if (!declarations) return false;
  for (const auto& declaration : *declarations)
    if (SameName(*declaration, word)) {
      type = declaration->Variable_Type();
      return true;
    }
  // A parameter of the procedure, read as every declaration is.
  for (const Declared& d : ReadDeclarations(cm, procedure->start, procedure->last, false))
    if (d.kind == DeclKind::Parameter && vb::IEquals(d.name, vb::Trim(word))) {
      type = d.type;
      return true;
    }
  return false;
}

namespace {

// How many Enum members of each name (by vb::NameKey) the module's code sees, at each of VB's two
// levels: its own Enums' members, which come first, and the public Enums' of the project's other
// modules. A name two Enums of one level share is ambiguous unless qualified by its Enum, and so is
// another module's member that the module's own Enums name too.
struct MembersSeen {
  std::map<std::string, int> own, others;
};

MembersSeen MemberNamesSeen(vbide::VBProject& project, const vbide::VBComponent& own) {
  MembersSeen seen;
  for (const auto& component : project.VBComponents()) {
    if (!SuitableComponentWithCode(component->Type()) || !component->CodeModule()) continue;
    const bool isOwn = component.get() == &own;
    auto enums = GetEnums(*component->CodeModule());
    if (!enums) continue;
    for (const auto& found : *enums) {
      if ((!isOwn && found->Scope != "Public") || !found->Members) continue;
      for (const auto& member : *found->Members)
        ++(isOwn ? seen.own : seen.others)[vb::NameKey(vb::Trim(Remove_Comments(member->Name, false)))];
    }
  }
  return seen;
}

int CountOf(const std::map<std::string, int>& counts, const std::string& name) {
  const auto found = counts.find(vb::NameKey(name));
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

bool frmAutoEnums::LoadEnums() {
  return vb::Guard(kModule, "LoadEnums", false, [&] {
    const bool selectAll = OptionOn(AutoEnumsSelectAllKey);
    if (!VBInstance->ActiveCodePane()) {
      Tell("You need to open a code window!");
      return false;
    }
    auto component = VBInstance->SelectedVBComponent();
    if (!component || !component->CodeModule()) vb::Raise(vb::vbErrObjectNotSet);
    vbide::CodeModule& cm = *component->CodeModule();
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    cm.CodePane()->GetSelection(line, column, endLine, endColumn);
    if (cm.CountOfDeclarationLines() >= line) {
      Tell("You must be in the code area!");
      return false;
    }
    component_ = component;
    line_ = line;
    lineText_ = cm.Lines(line, 1);
    // As many blanks as characters up to the last blank: a double-byte name before it is one each.
    indent_ = vb::Space(vb::InStrRev(lineText_, " "));

    const std::string word = vb::Trim(lineText_);
    if (word.empty()) {
      Tell("No variable present!");
      return false;
    }
    // The continued part of a statement is no variable line: the block would go into the statement.
    if (word.find(' ') != std::string::npos || CodeReading(cm).StatementStart(line) != line) {
      Tell("The variable can't be determined!");
      return false;
    }
    auto project = VBInstance->ActiveVBProject();
    if (!project) vb::Raise(vb::vbErrObjectNotSet);
    std::string type;
    if (!FindVariableType(*project, cm, word, type) || vb::Trim(type).empty()) {
      Tell("Can't find the definition for the variable!");
      return false;
    }

    // VB finds the Enum whatever the letter case of the type, and behind its project's name.
    type = vb::Trim(type);

    lvwAutoEnums.ListItems().Clear();
    branches_.clear();
    caseNames_.clear();
    const MembersSeen seen = MemberNamesSeen(*project, *component);
    auto listFrom = [&](const vbide::CodeModule& module) {
      const bool own = &module == &cm;
      auto enums = GetEnums(module);
      if (!enums) return;
      for (const auto& found : *enums) {
        if (!TypeNames(type, found->Name, project->Name()) || !found->Members) continue;
        for (const auto& member : *found->Members) {
          const std::string name = vb::Trim(Remove_Comments(member->Name, false));
          vb::ListItem& row = lvwAutoEnums.ListItems().Add(0, {}, name);
          row.SubItems(1, member->MemberValue);
          row.Checked(selectAll);
          branches_.push_back(BranchOf(*member));
          const bool ambiguous = own ? CountOf(seen.own, name) > 1
                                     : CountOf(seen.own, name) > 0 || CountOf(seen.others, name) > 1;
          caseNames_.push_back(ambiguous ? found->Name + "." + name : name);
        }
      }
    };
    // VB takes the module's own Enum of that name before any other module's, whose members would
    // not compile here (another module's Private Enum eCols is not this one's).
    listFrom(cm);
    if (lvwAutoEnums.ListItems().Count() == 0)
      for (const auto& each : project->VBComponents())
        if (each != component && SuitableComponentWithCode(each->Type()) && each->CodeModule())
          listFrom(*each->CodeModule());
    if (lvwAutoEnums.ListItems().Count() == 0) {
      Tell("Can't find the definition for the enum!");
      return false;
    }
    EnableCreate();
    return true;
  });
}

bool frmAutoEnums::PasteSelectStatement() {
  return vb::Guard(kModule, "PasteSelectStatement", false, [&] {
    // The window is modeless: the block goes into the module that was listed, and only while the
    // listed line still reads as it did.
    auto component = component_.lock();
    if (!component || !component->CodeModule() || line_ > component->CodeModule()->CountOfLines() ||
        component->CodeModule()->Lines(line_, 1) != lineText_) {
      Tell("The variable's line has changed since it was listed! Nothing was written.");
      return false;
    }
    vbide::CodeModule& cm = *component->CodeModule();
    // The first piece takes its indent from the insertion below.
    std::string cases;
    long k = 0;
    auto put = [&](const std::string& text) {
      cases += (k == 0 ? "" : indent_) + text + kBreak;
      ++k;
    };
    // A member some builds lack is named only under the directives that give it; members under the
    // same directives one after the other share them.
    Branch open;
    auto enter = [&](const Branch& branch) {
      if (branch == open) return;
      for (std::size_t i = 0; i < open.size(); ++i) put("#End If");
      for (const auto& level : branch)
        for (const std::string& directive : level) put(directive);
      open = branch;
    };
    long row = 0;
    for (const auto& item : lvwAutoEnums.ListItems()) {
      const std::size_t index = static_cast<std::size_t>(row++);
      const Branch& branch = branches_.at(index);
      if (!item->Checked()) continue;
      enter(branch);
      cases += "\t" + std::string(k == 0 ? "" : indent_) + "case " + caseNames_.at(index) + ": " + kBreak + kBreak;
      k += 2;
    }
    enter({});
    const long l = line_;
    cm.DeleteLines(l);
    cm.InsertLines(l, indent_ + "Select case " + lineText_ + kBreak);
    cm.InsertLines(l + 2, indent_ + cases);
    cm.InsertLines(l + 2 + k, indent_ + "End Select" + kBreak);
    cm.DeleteLines(l + k + 3, 2);
    if (OptionOn(AutoEnumsMoveCursorKey)) vb::Try([&] { cm.CodePane()->SetSelection(l + 2, 100, l + 2, 100); });
    return true;
  });
}

void frmAutoEnums::cmdPaste_Click() {
  vb::Guard(kModule, "cmdPaste_Click", [&] {
    PasteSelectStatement();
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    vb::Unload(*this);
  });
}

void frmAutoEnums::mnuAutoEnums_Click() {
  vb::Try([&] {
    vb::Try([] { vb::FormInstance<frmAutoEnumsOptions>().Show(vb::vbModal); });
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmAutoEnumsOptions))) vb::Unload(*still);
    if (!OptionOn(AutoEnumsSelectAllKey)) return;
    for (const auto& item : lvwAutoEnums.ListItems()) item->Checked(true);
    EnableCreate();
  });
}

}  // namespace qv
