/*
 * Copies event procedures written for one control of a form, the template, to other controls of
 * the same class. Load runs before the window is shown and lists the controls that have
 * procedures; choosing one fills the two check lists with its procedures and the possible targets,
 * and Generate writes a copy for each ticked pair. The window remembers the component it listed,
 * and both later steps first make sure that this one is still selected in the IDE. Lists of names
 * follow one convention throughout: nothing found is a single empty string, so the first element
 * can be read without a check.
 */
#include "generators/frmTemplateCoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "generators/WaitPointer.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmTemplateCoder";
constexpr std::string_view kWindowName = "Template Coder";
// GetFormControls joins name and class with this text, and EntryName and EntryClass split at it,
// so all three must agree.
constexpr std::string_view kSeparator = " - ";
constexpr long kMinWidth = 3495;
constexpr long kMinHeight = 5865;
constexpr long kErrorModuleRefused = 40198;

const bool registered = vb::RegisterFormClass<frmTemplateCoder>("frmTemplateCoder");

// The window appears only if Load succeeds; otherwise it is unloaded without having been shown.
const bool kLauncher = RegisterLauncher<frmTemplateCoder>("Show_TemplateCoder", [](frmTemplateCoder& w, Launch&) {
  return w.Load() ? SetUpResult::Show : SetUpResult::Unload;
});

// Gives Text1 for "Text1 - TextBox". An entry without the separator is taken whole, so the empty
// entry stays empty.
std::string EntryName(const std::string& entry) {
  const auto at = entry.find(kSeparator);
  return vb::Trim(at == std::string::npos ? entry : entry.substr(0, at));
}

// For "Text1 - TextBox" the separator is found at 5 and the class begins at 5 + 3 = 8.
std::string EntryClass(const std::string& entry) {
  const auto at = entry.find(kSeparator);
  return at == std::string::npos ? std::string() : vb::Trim(entry.substr(at + kSeparator.size()));
}

// Forms, MDI forms, property pages and user controls can hold controls; other component types,
// such as standard modules, are turned down.
bool Designable(long type) {
  return type == vbide::vbext_ct_VBForm || type == vbide::vbext_ct_VBMDIForm || type == vbide::vbext_ct_PropPage ||
         type == vbide::vbext_ct_UserControl;
}

void Tell(const std::string& text) { vb::MsgBox(text, vb::vbExclamation); }

// The control's procedures: every member named with its name and "_" (a function of the user's
// such as Text1_Helper included), but none that belongs to another control of the designer whose
// name runs on from it (txt_Name_Change is txt_Name's, not txt's).
std::vector<std::string> ProceduresOf(vbide::VBComponent& component, const std::string& controlName) {
  std::vector<std::string> names = GetEventProcedureNamesForControl(*component.CodeModule(), controlName);
  auto designer = component.Designer();
  // Without a designer there are no other controls to compare with, and an empty first name means
  // there is nothing to filter.
  if (!designer || names.front().empty()) return names;
  std::erase_if(names, [&](const std::string& name) {
    for (const vbide::VBControlRef& other : designer->VBControls()) {
      const std::string& otherName = other->Name();
      // Only a name that runs on from the control's can hold more of the procedure's name.
      if (vb::IEquals(otherName, controlName) || !vb::IStartsWith(otherName, controlName)) continue;
      // For txt_Name_Change and the other control txt_Name the prefix ends at 8, where the
      // underscore stands, so the procedure is that control's. In txt_Names_Change position 8
      // holds an s, and the name is kept.
      const std::size_t stem = vb::IPrefixEnd(name, otherName);
      if (stem != std::string_view::npos && stem < name.size() && name[stem] == '_') return true;
    }
    return false;
  });
  // The filter may have removed every name; callers still read the first element.
  if (names.empty()) names.emplace_back();
  return names;
}

void UncheckAll(vb::ListView& list) {
  for (const auto& item : list.ListItems()) item->Checked(false);
}

}  // namespace

frmTemplateCoder::frmTemplateCoder() : Form("frmTemplateCoder") {
  Caption("Template Coder");
  Move(2000, 1000, kMinWidth, kMinHeight);

  lblTemplateControl.Caption("&Template Control:");
  lblTemplateControl.Move(120, 120, 3000, 195);
  cboTemplateControl.Style(vb::vbComboDropdownList);
  cboTemplateControl.Move(120, 360, 3270, 315);
  lblTemplateEvents.Caption("Template &Events:");
  lblTemplateEvents.Move(120, 780, 3000, 195);
  lblControls.Caption("Co&ntrols:");
  for (vb::ListView* list : {&lvwTemplateProcedures, &lvwControls}) {
    list->View(vb::lvwReport);
    list->Checkboxes(true);
    list->LabelEdit(vb::lvwManual);
    list->ColumnHeaders().Add(0, {}, "Name", 3190);
    // The labels must stay as listed, because generating reads the procedure and control names
    // back from them.
    list->BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
    // Generate needs at least one tick in each list, so every tick or untick in either one checks
    // both again.
    list->ItemCheck.Bind([this](vb::ListItem&) {
      vb::Try([&] {
        cmdGenerateCode.Enabled(Atleast1ColumnClicked(lvwTemplateProcedures) && Atleast1ColumnClicked(lvwControls));
      });
    });
  }
  lvwTemplateProcedures.Move(120, 1020, 3270, 1685);
  lblControls.Move(120, 2750, 3000, 195);
  lvwControls.Move(120, 2980, 3270, 1685);
  cmdGenerateCode.Caption("&Generate");
  cmdGenerateCode.Enabled(false);
  cmdGenerateCode.Move(770, 4765, 1215, 375);
  cmdClose.Caption("&Close");
  cmdClose.Move(2070, 4765, 1215, 375);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuGeneralOptions.Caption("&General...");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuAbout.Caption("&About");

  // The class has a method Load of its own that hides the base's event, hence the qualified name.
  On(Form::Load, &frmTemplateCoder::Form_Load);
  On(Resize, &frmTemplateCoder::Form_Resize);
  On(cboTemplateControl.Click, &frmTemplateCoder::cboTemplateControl_Click);
  On(cmdGenerateCode.Click, &frmTemplateCoder::cmdGenerateCode_Click);
  cmdClose.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuExit.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuGeneralOptions.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "TemplateCoder.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
}

void frmTemplateCoder::Form_Load() {
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
}

void frmTemplateCoder::Form_Resize() {
  // Each step catches its own failure, so one control that cannot be moved does not stop the rest.
  // Later steps read the sizes set by earlier ones, so their order counts.
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { cboTemplateControl.Width(Width() - 225); });
  step([&] {
    for (vb::ListView* list : {&lvwTemplateProcedures, &lvwControls}) {
      list->Width(cboTemplateControl.Width());
      list->ColumnHeaders().Item(1).Width = list->Width() - 80;
    }
  });
  // The two lists share the height equally. At the minimum of 5865 each gets (5865 - 2495) / 2 =
  // 1685, which puts the second list at 1020 + 1685 + 275 = 2980 and the buttons at 4765, as in
  // the constructor.
  step([&] { lvwTemplateProcedures.Height((Height() - 2495) / 2); });
  step([&] { lblControls.Top(lvwTemplateProcedures.Top() + lvwTemplateProcedures.Height() + 45); });
  step([&] {
    lvwControls.Top(lvwTemplateProcedures.Top() + lvwTemplateProcedures.Height() + 275);
    lvwControls.Height(lvwTemplateProcedures.Height());
  });
  step([&] { cmdClose.Left(Width() - 1425); });
  step([&] { cmdGenerateCode.Left(cmdClose.Left() - 1300); });
  step([&] {
    cmdClose.Top(lvwControls.Top() + lvwControls.Height() + 100);
    cmdGenerateCode.Top(cmdClose.Top());
  });
}

// Looks for a ticked row, not a column. An empty list and a failure both give false.
bool frmTemplateCoder::Atleast1ColumnClicked(const vb::ListView& list) {
  return vb::Guard(kModule, "Atleast1ColumnClicked", false, [&] {
    for (const auto& item : list.ListItems())
      if (item->Checked()) return true;
    return false;
  });
}

// Works on whatever component is selected in the IDE at the time, so callers check the selection
// first. An empty class name accepts controls of every class.
std::vector<std::string> frmTemplateCoder::GetFormControls(vbide::VBE& vbe, const std::string& className) {
  return vb::Guard(kModule, "GetFormControls", std::vector<std::string>{""}, [&] {
    std::vector<std::string> entries;
    auto component = vbe.SelectedVBComponent();
    auto designer = component ? component->Designer() : nullptr;
    if (designer) {
      for (const vbide::VBControlRef& control : designer->VBControls()) {
        // An index of -1 marks a control outside a control array; the elements of arrays are left
        // out, both as templates and as targets.
        if (control->Index() != -1) continue;
        if (!className.empty() && control->ClassName() != className) continue;
        entries.push_back(control->Name() + std::string(kSeparator) + control->ClassName());
      }
    }
    if (entries.empty()) entries.emplace_back();
    return entries;
  });
}

bool frmTemplateCoder::Load() {
  return vb::Guard(kModule, "Load", false, [&] {
    std::shared_ptr<vbide::VBComponent> component;
    // Try returns the error if there was one, so a failed read of the selection counts the same as
    // no selection.
    if (vb::Try([&] { component = VBInstance->SelectedVBComponent(); }) || !component) return false;
    if (!Designable(component->Type()) || !component->Designer()) return false;
    component_ = component;
    // Kept as a copy, so the message in StillOnListedComponent can name the component even when it
    // no longer exists.
    componentName_ = component->Name();
    std::vector<std::string> entries;
    {
      WaitPointer wait;
      vb::DoEvents();
      entries = GetFormControls(*VBInstance, "");
      cboTemplateControl.Clear();
      templates_.clear();
      if (entries.front().empty()) return false;
      qv::SetRedraw(cboTemplateControl, false);
      for (const std::string& entry : entries) {
        const std::string name = EntryName(entry);
        // A control without procedures has nothing to copy and is not offered as a template.
        if (ProceduresOf(*component, name).front().empty()) continue;
        cboTemplateControl.AddItem(name);
        // The class is kept beside the name, as the combo box holds only names and the target list
        // is chosen by class.
        templates_.emplace_back(name, EntryClass(entry));
      }
      qv::SetRedraw(cboTemplateControl, true);
    }
    vb::DoEvents();
    if (cboTemplateControl.ListCount() == 0) {
      Tell("No suitable controls found!");
      return false;
    }
    // Selecting the first entry runs cboTemplateControl_Click, so both lists are filled before the
    // window is shown.
    cboTemplateControl.ListIndex(0);
    return true;
  });
}

bool frmTemplateCoder::StillOnListedComponent() {
  auto listed = component_.lock();
  // The stored reference does not keep the component alive. The test of listed matters: with the
  // component gone and nothing selected, two null pointers would compare equal.
  if (listed && VBInstance->SelectedVBComponent() == listed) return true;
  Tell("Select " + componentName_ + " again: the Template Coder lists its controls!");
  return false;
}

void frmTemplateCoder::cboTemplateControl_Click() {
  vb::Guard(kModule, "cboTemplateControl_Click", [&] {
    // Emptied before any check, so an early return leaves no rows of the previous template and no
    // enabled Generate button.
    lvwTemplateProcedures.ListItems().Clear();
    lvwControls.ListItems().Clear();
    cmdGenerateCode.Enabled(false);
    if (!StillOnListedComponent()) return;
    const std::string chosen = cboTemplateControl.Text();
    std::vector<std::string> names;
    {
      // The wait pointer ends with this block, before a message box can appear.
      WaitPointer wait;
      vb::DoEvents();
      names = ProceduresOf(*component_.lock(), chosen);
    }
    if (names.front().empty()) {
      // Until some procedures have been listed in this window, the message also names a closed
      // code window as a possible cause.
      Tell(listed_ ? "There are no coded events for this control!"
                   : "You need to open a Code Window or no coded events exist for this control!");
      return;
    }
    WaitPointer wait;
    listed_ = true;
    qv::SetRedraw(lvwTemplateProcedures, false);
    qv::SetRedraw(lvwControls, false);
    for (const std::string& name : names) lvwTemplateProcedures.ListItems().Add(0, {}, name);
    std::string className;
    for (const auto& [name, cls] : templates_)
      if (name == chosen) className = cls;
    // Only controls of the template's class are offered, since they have the same events.
    for (const std::string& entry : GetFormControls(*VBInstance, className)) {
      const std::string name = EntryName(entry);
      // Leaves out the template itself and the empty entry that stands for no controls.
      if (!name.empty() && name != chosen) lvwControls.ListItems().Add(0, {}, name);
    }
    qv::SetRedraw(lvwTemplateProcedures, true);
    qv::SetRedraw(lvwControls, true);
    vb::DoEvents();
  });
}

void frmTemplateCoder::cmdGenerateCode_Click() {
  vb::Guard(kModule, "cmdGenerateCode_Click", [&] {
    // The user can select another component while the window is open, and the code is read from
    // and written to the current one.
    if (!StillOnListedComponent()) return;
    WaitPointer wait;
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    const std::string templateName = cboTemplateControl.Text();
    std::string existing;
    const auto failure = vb::Try([&] {
      // The procedures copied together come out under the target's name, also where one calls
      // another; the template's other procedures stay the template's.
      std::vector<std::string> copied;
      for (const auto& procedure : lvwTemplateProcedures.ListItems())
        if (procedure->Checked()) copied.push_back(procedure->Text);
      const auto isCopied = [&](std::string_view name) {
        return std::any_of(copied.begin(), copied.end(), [&](const std::string& p) { return vb::IEquals(p, name); });
      };
      for (const auto& target : lvwControls.ListItems()) {
        if (!target->Checked()) continue;
        for (const auto& procedure : lvwTemplateProcedures.ListItems()) {
          if (!procedure->Checked()) continue;
          // Whole names without regard to case, as VB reads them: Txt_KeyPress of the template txt
          // comes out under the target's name, while lblTxtLen and txtName stay what they are.
          const std::string text =
              ReplaceControlName(GetProcedureCode(*VBInstance, procedure->Text), templateName, target->Text, isCopied);
          // The event part is cut off by the length of the template's name: for template Text1 and
          // target Text2, Text1_Change gives _Change and so Text2_Change.
          const std::string name = target->Text + procedure->Text.substr(templateName.size());
          // Events the target already has are gathered in existing, to be reported in one message
          // after all pairs are done.
          CreateEventProcedure(*VBInstance, name, text, existing);
        }
      }
    });
    // This one error ends the run without a message here and leaves the ticks in place; any other
    // is thrown on to the surrounding Guard.
    if (failure && failure->Number == kErrorModuleRefused) return;
    if (failure) throw *failure;
    if (!vb::Trim(existing).empty()) Tell("These events already exist and were not altered - \r\n\r\n" + existing);
    // Reached only when all pairs were processed, so after a failure the user's choice is still
    // ticked.
    UncheckAll(lvwTemplateProcedures);
    UncheckAll(lvwControls);
    cmdGenerateCode.Enabled(false);
  });
}

}  // namespace qv
