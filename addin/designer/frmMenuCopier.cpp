#include "designer/frmMenuCopier.h"

#include <string>
#include <vector>

#include "codemodel/ComponentKinds.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbide/designer/CompanionText.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Files.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/StringLiteral.h"

namespace qv {

namespace {

constexpr long kMinWidth = 5900;
constexpr long kMinHeight = 3000;
constexpr std::string_view kAttributeName = "Attribute VB_Name";

const bool kRegistered = vb::RegisterFormClass<frmMenuCopier>("frmMenuCopier");

const bool kLauncher = RegisterLauncher<frmMenuCopier>("Show_MenuCopier", [](frmMenuCopier& w, Launch& l) {
  const std::string result = w.SetUpForm(l.Component->Name());
  if (result == "False") return SetUpResult::Refuse;
  if (result == "Select Form") return SetUpResult::Unload;
  return SetUpResult::Show;
});

// The form file's own line end (CR LF for a file without one), by the rule every reader of a
// module file follows.
std::string LineEndOf(std::string_view text) {
  const char end = vb::LineEndsOf(text);
  return std::string(end == vb::EndNone ? vb::vbCrLf : vb::EndText(end));
}

// The block's lines, each ended by eol but a last one that had no end.
std::string WithLineEnds(std::string_view block, std::string_view eol) {
  std::string out;
  for (const vb::SourceLine& line : vb::SplitSourceLines(block))
    out.append(line.text).append(line.end == vb::EndNone ? std::string_view() : eol);
  return out;
}

// Where the line break in front of pos begins (pos itself when there is none).
std::size_t BreakBefore(std::string_view text, std::size_t pos) {
  if (pos > 0 && text[pos - 1] == '\n') --pos;
  if (pos > 0 && text[pos - 1] == '\r') --pos;
  return pos;
}

std::size_t AttributesStart(std::string_view formText) {
  const auto a = formText.find(kAttributeName);
  if (a == std::string_view::npos)
    vb::Raise(vb::vbErrInvalidProcedureCall, "frmMenuCopier", "The form file has no \"Attribute VB_Name\" line");
  return a;
}

// The start of the form's closing "End" line: the last "End" in front of the attribute lines.
std::size_t ClosingEnd(std::string_view formText) {
  const auto end = formText.rfind("End", AttributesStart(formText));
  if (end == std::string_view::npos)
    vb::Raise(vb::vbErrInvalidProcedureCall, "frmMenuCopier", "The form file has no closing \"End\" line");
  return end;
}

// The last of the component's file names whose extension is one of the given (without case).
std::string FileWithExtension(vbide::VBComponent& component, std::initializer_list<std::string_view> extensions) {
  std::string found;
  for (short i = 1; i <= component.FileCount(); ++i) {
    const std::string name = component.FileNames(i);
    for (std::string_view ext : extensions)
      if (vb::LCase(vb::Right(name, 4)) == ext) found = name;
  }
  return found;
}

std::string ReadFile(const std::string& path) {
  auto stream = vb::FileSystemObject().OpenTextFile(path, vb::ForReading);
  std::string text = stream.ReadAll();
  stream.Close();
  return text;
}

void Refuse(const std::string& message) { vb::MsgBox(message, vb::vbExclamation); }

// The first menu of the block whose name a control of the form (not one of its menus, which the
// paste replaces) already has; empty when none. VB will not load two controls of one name that
// are not one control array, and a menu never joins an array of another kind of control.
std::string NameClash(std::string_view block, vbide::VBForm& form) {
  for (const vb::SourceLine& line : vb::SplitSourceLines(block)) {
    const std::string text = vb::Trim(line.text);
    if (!text.starts_with("Begin VB.Menu ")) continue;
    const std::string name = vb::Trim(text.substr(14));
    for (const vbide::VBControlRef& control : form.VBControls())
      if (!control->IsMenu() && vb::IEquals(control->Name(), name)) return name;
  }
  return {};
}

// A text the copied lines cannot hold: the menu it belongs to (its place among the block's
// menus) and the property.
struct LongText {
  std::size_t menu;
  std::string property, text;
};

// The block with each line that points into the source's companion ($"Source.frx":0035) holding
// the text itself, read from the source's designer: a companion is the form's own, and the
// target's folder may not have the source's. A text its line cannot hold (VB's 255 characters,
// or a line break) is left empty there and given back, to be set on the target's designer.
std::string WithTextsInLine(std::string_view block, vbide::VBForm& source, std::vector<LongText>& longTexts) {
  std::vector<vbide::VBControlRef> menus;
  for (const vbide::VBControlRef& control : source.VBControls())
    if (control->IsMenu()) menus.push_back(control);
  std::string out;
  std::size_t menu = 0;
  bool inMenu = false;
  for (const vb::SourceLine& line : vb::SplitSourceLines(block)) {
    const std::string_view body = line.text, end = vb::EndText(line.end);
    const std::string text = vb::Trim(std::string(body));
    if (text.starts_with("Begin VB.Menu ")) {
      menu += inMenu ? 1 : 0;
      inMenu = true;
    }
    const std::size_t eq = body.find('=');
    vbide::companion::Reference reference;
    if (!inMenu || menu >= menus.size() || eq == std::string_view::npos ||
        !vbide::companion::ParseReference(vb::Trim(std::string(body.substr(eq + 1))), reference)) {
      out.append(body).append(end);
      continue;
    }
    const std::string property = vb::Trim(std::string(body.substr(0, eq)));
    const vbide::ControlProperty* kept = menus[menu]->Properties().Find(property);
    const std::string value = kept ? kept->Value().ToText() : std::string();
    const bool fits = value.size() <= 255 && value.find_first_of("\r\n") == std::string::npos;
    if (!fits) longTexts.push_back({menu, property, value});
    const std::size_t valueAt = body.find_first_not_of(' ', eq + 1);
    out.append(body.substr(0, valueAt == std::string_view::npos ? eq + 1 : valueAt))
        .append(vb::QuotedLiteral(fits ? value : std::string()))
        .append(end);
  }
  return out;
}

}  // namespace

std::optional<std::string> MenuBlockOf(std::string_view formText) {
  const std::size_t attributes = AttributesStart(formText);
  const auto first = formText.substr(0, attributes).find("Begin VB.Menu");
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t start = first >= 2 ? first - 2 : 0;
  const std::size_t end = BreakBefore(formText, ClosingEnd(formText));
  if (end <= start) return std::nullopt;
  return std::string(formText.substr(start, end - start));
}

std::string RemoveMenuFromFormCode(std::string_view formText) {
  return vb::Rethrow("frmMenuCopier", "RemoveMenuFromFormCode", [&] {
    const std::size_t attributes = AttributesStart(formText);
    const std::string_view head = formText.substr(0, attributes);
    const auto first = head.find("   Begin VB.Menu ");
    if (first == std::string_view::npos) return std::string(formText);
    const std::string eol = LineEndOf(formText);
    // Everything from the line break before the first menu to the closing "End" goes; the
    // closing line is written anew with the file's line end.
    return std::string(head.substr(0, BreakBefore(head, first))) + eol + "End" + eol +
           std::string(formText.substr(attributes));
  });
}

std::string InsertMenuBlock(std::string_view formText, std::string_view block) {
  const std::string eol = LineEndOf(formText);
  const std::string lines = WithLineEnds(block, eol);
  const std::size_t at = BreakBefore(formText, ClosingEnd(formText));
  return std::string(formText.substr(0, at)) + eol + " " + lines + std::string(formText.substr(at));
}

frmMenuCopier::frmMenuCopier() : Form("frmMenuCopier") {
  Caption(std::string(MenuCopierName));
  Move(2000, 1000, kMinWidth, kMinHeight + 600);

  fraMenus.Caption("&Menus");
  fraMenus.Move(70, 30, kMinWidth - 300, 2350);
  lvwMenus.View(vb::lvwReport);
  lvwMenus.LabelEdit(vb::lvwManual);
  lvwMenus.FullRowSelect(true);
  lvwMenus.ColumnHeaders().Add(0, {}, "Form", 1600);
  lvwMenus.ColumnHeaders().Add(0, {}, "Menus", 3800);
  lvwMenus.Move(75, 240, kMinWidth - 450, 2010);
  cmdUpdate.Caption("&Paste");
  cmdUpdate.Default(true);
  cmdUpdate.Enabled(false);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);

  On(Load, &frmMenuCopier::Form_Load);
  On(Resize, &frmMenuCopier::Form_Resize);
  On(cmdUpdate.Click, &frmMenuCopier::cmdUpdate_Click);
  On(cmdClose.Click, &frmMenuCopier::cmdClose_Click);
  lvwMenus.DblClick.Bind([this] {
    if (cmdUpdate.Enabled()) cmdUpdate_Click();
  });
}

void frmMenuCopier::Form_Load() {
  vb::Try([&] { lvwMenus.ListItems().Clear(); });
  menus.Loaded();
  HideOptionsMenu(*this);
}

void frmMenuCopier::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { fraMenus.Move(70, 30, Width() - 300, Height() - 1250); });
  step([&] {
    const long top = fraMenus.Top() + fraMenus.Height() + 100;
    cmdClose.Move(Width() - 1445, top, 1215, 375);
    cmdUpdate.Move(cmdClose.Left() - 1300, top, 1215, 375);
  });
  step([&] {
    lvwMenus.Width(fraMenus.Width() - 150);
    lvwMenus.Height(fraMenus.Height() - 340);
    const long columns = lvwMenus.Width() - 100;
    lvwMenus.ColumnHeaders().Item(1).Width = columns * 30 / 100;
    lvwMenus.ColumnHeaders().Item(2).Width = columns * 70 / 100;
  });
}

std::string frmMenuCopier::SetUpForm(const std::string& strFormName) {
  return vb::Guard(Name(), "SetUpForm", std::string("False"), [&] {
    // The keys SaveFormPosition writes; a key never set places the window at 0.
    std::string left, top, width, height;
    GetLeftAndTop(MenuCopierName, left, top, width, height);
    auto geometry = [](std::string_view key) { return static_cast<long>(vb::Val(Options::ReadText(key, ""))); };
    Left(geometry(left));
    Top(geometry(top));
    Width(geometry(width));
    Height(geometry(height));
    Caption(Caption() + " - " + strFormName);
    mstrSelectedForm = strFormName;
    return LoadFormsWithMenus();
  });
}

std::string frmMenuCopier::LoadFormsWithMenus() {
  return vb::Guard(Name(), "LoadFormsWithMenus", std::string("False"), [&] {
    lvwMenus.ListItems().Clear();
    const auto selected = VBInstance->SelectedVBComponent();
    if (!selected) {
      Refuse("You need to select the form without a menu!");
      return std::string("Select Form");
    }
    for (const auto& component : vb::Obj(VBInstance->ActiveVBProject()).VBComponents()) {
      if (component->Name() == selected->Name() || !IsFormType(component->Type())) continue;
      const auto designer = component->Designer();
      if (!designer) continue;
      std::string captions;
      for (const vbide::VBControlRef& control : designer->VBControls())
        if (control->ClassName() == "Menu")
          captions += RemoveSingleAmps(control->Properties("Caption").Value().ToText()) + ",";
      if (vb::Trim(captions).empty()) continue;
      auto& row = lvwMenus.ListItems().Add(0, component->Name(), component->Name());
      row.SubItems(1, captions.substr(0, captions.size() - 1));
    }
    const bool any = lvwMenus.ListItems().Count() > 0;
    cmdUpdate.Enabled(any);
    return std::string(any ? "True" : "False");
  });
}

void frmMenuCopier::UpdateFormWithMenus() {
  vb::Guard(Name(), "UpdateFormWithMenus", [&] {
    auto& target = vb::Obj(VBInstance->SelectedVBComponent());
    if (target.Name() != mstrSelectedForm) return Refuse("The wrong form is selected!");
    if (!IsFormType(target.Type())) return Refuse("The module must be a form!");
    // A target with unsaved changes is refused too: the reload below would drop them.
    if (target.FileNames(target.FileCount()).empty() || target.IsDirty())
      return Refuse("The form has not been saved!");
    const std::string targetFile = FileWithExtension(target, {".frm"});
    if (IsFileReadOnly(targetFile))
      return Refuse("Either the file " + target.Name() + " is readonly or it's checked in within Source Code control.");
    // Both forms as the session holds them (the target has no unsaved change: checked above).
    const std::string header = target.HeaderText();
    const std::string& attributes = target.AttributeText();
    std::string text = header + attributes;

    vbide::VBComponent* source = nullptr;
    const vb::ListItem* row = lvwMenus.SelectedItem();
    const std::string sourceName = row ? row->Text : std::string();
    for (const auto& component : vb::Obj(VBInstance->ActiveVBProject()).VBComponents())
      if (IsFormType(component->Type()) && component->Name() == sourceName) source = component.get();
    vb::Obj(source);
    for (short i = 1; i <= source->FileCount(); ++i)
      if (vb::Trim(source->FileNames(i)).empty()) return Refuse("Form has not been saved!");
    // A form saved before its menus were added has none to paste; else the menus are the ones its
    // designer holds now, unsaved changes included, with their texts from that same designer.
    if (!MenuBlockOf(ReadFile(FileWithExtension(*source, {".frm", ".pag"}))))
      return Refuse("You must save the form with the menu!");
    std::optional<std::string> block = MenuBlockOf(source->HeaderText() + source->AttributeText());
    if (!block) return Refuse("You must save the form with the menu!");
    std::vector<LongText> longTexts;
    block = WithTextsInLine(*block, vb::Obj(source->Designer()), longTexts);
    if (const std::string clash = NameClash(*block, vb::Obj(target.Designer())); !clash.empty())
      return Refuse("Form already has a control named " + clash + "!");

    if (DoesFormHaveMenu(text)) {
      if (vb::MsgBox("Form already has a menu structure, this will be replaced, continue?",
                     vb::vbYesNo | vb::vbExclamation) == vb::vbNo)
        return;
      text = RemoveMenuFromFormCode(text);
    }
    text = InsertMenuBlock(text, *block);
    // The new designer block, with the texts too long for their lines in the target's own
    // companion, lands whole or not at all: a text refused, or a save that fails, puts the form
    // back as it was.
    target.SetHeaderText(text.substr(0, text.size() - attributes.size()));
    try {
      if (!longTexts.empty()) {
        std::vector<vbide::VBControlRef> menus;
        for (const vbide::VBControlRef& control : vb::Obj(target.Designer()).VBControls())
          if (control->IsMenu()) menus.push_back(control);
        for (const LongText& t : longTexts)
          if (t.menu < menus.size()) menus[t.menu]->Properties(t.property).SetValue(vbide::PropertyValue(t.text));
      }
      target.SaveAs(target.FileNames(1));
    } catch (...) {
      target.SetHeaderText(header);
      target.SetIsDirty(false);
      throw;
    }
  });
}

void frmMenuCopier::cmdUpdate_Click() {
  UpdateFormWithMenus();
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, MenuCopierName);
  });
  vb::Try([&] { vb::Unload(*this); });
}

void frmMenuCopier::cmdClose_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qv
