// Copy and paste of a control's event code: "Cop&y <name> Code" keeps the text of the one
// selected control's event procedures, "P&aste <name> Code" writes it for another control of the
// same class under that control's name, after the form's last line of code.
#include "codemodel/CodeReader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/IdeEventHooks.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "designer/DesignerCommands.h"
#include "host/frmTimerForm.h"
#include "host/ConnectGlobals.h"
#include "vbide/CodeModule.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

using vb::Obj;

constexpr std::string_view kModule = "Connect";
constexpr long kReadOnlyModule = 40198;

vbide::VBControl* OnlySelected(Connect& connect) {
  const auto& list = connect.mobjSelectedControls;
  return list.size() == 2 ? list[1].get() : nullptr;
}

std::string ControlName(vbide::VBControl& control) { return control.Properties("Name").Value().ToText(); }

vbide::CodeModule& SelectedCode() { return Obj(Obj(Obj(gobjVBInstance).SelectedVBComponent()).CodeModule()); }

}  // namespace

void CopyControlCode(Connect& connect, office::CommandBarControl& clicked) {
  vb::Guard(kModule, "CopyControlCode_Click", [&] {
    if (clicked.Caption().starts_with(DesignerEntryCaptionStart(DesignerEntryOf(DesignerCommand::PasteControlCode)))) return;
    vbide::VBControl* control = OnlySelected(connect);
    if (!control) return;
    auto& module = SelectedCode();
    const std::string name = ControlName(*control);
    // Only the control's own event procedures: txt_Name_Change is the text box txt_Name's, and a
    // txt_Helper of the user's is no event at all.
    const std::vector<std::string> procs = ControlEventNames(control->ProgID()).ProceduresIn(module, name);
    if (procs.empty()) {
      vb::MsgBox("No coded events found!", vb::vbExclamation);
      return;
    }
    std::string code;
    const CodeReading reading(module);
    for (const std::string& proc : procs)
      for (auto [first, last] : reading.LinesOf(proc, vbide::vbext_pk_Proc))
        code += module.Lines(first, last - first + 1) + "\r\n";
    // The flag is read now, not only at connection: switched on since, the copy is kept all the same.
    auto& timer = vb::FormInstance<frmTimerForm>();
    if (PlacementOn(CopyControlCodeKey, SuffixFormDesigner)) timer.UsingCopyControlCode = true;
    timer.UpdateCopyControlCode(name, code, control->ClassName());
  });
}

void PasteControlCode(Connect& connect, office::CommandBarControl& clicked) {
  vb::Guard(kModule, "PasteControlCode_Click", [&] {
    if (clicked.Caption().starts_with(DesignerEntryCaptionStart(DesignerEntryOf(DesignerCommand::CopyControlCode)))) return;
    vbide::VBControl* control = OnlySelected(connect);
    if (!control) return;
    auto& timer = vb::FormInstance<frmTimerForm>();
    const std::string className = control->ClassName();
    if (!timer.CodeForClassAvailable(className)) return;
    std::string code = timer.GetControlCodeForClass(className);
    const std::string oldName = timer.GetCopyControlNameOfClass(className);
    if (vb::Trim(oldName).empty()) {
      vb::MsgBox("Problem detected - couldn't update control name!", vb::vbExclamation);
      return;
    }
    // Whole names, without regard to case, as VB reads them: a copied Txt_KeyPress of txt comes in
    // as the new control's, while lblTxtLen and txtName stay the controls they are.
    // The pasted control is of the copied one's class: its events are the copied control's.
    const ControlEventNames events(control->ProgID());
    code = ReplaceControlName(code, oldName, ControlName(*control),
                              [&](std::string_view name) { return events.IsEventProcedure(name, oldName); });
    auto& module = SelectedCode();
    long line = module.CountOfLines();
    if (line > 0) {
      while (line > 0 && vb::Trim(module.Lines(line, 1)).empty()) --line;
      if (line == 0) line = 1;
    }
    try {
      module.InsertLines(line + 1, code);
    } catch (const vb::DriverStop&) {
      throw;
    } catch (...) {
      if (vb::CurrentError(std::current_exception()).Number != kReadOnlyModule) throw;
      vb::MsgBox("Either the file " + Obj(module.Parent()).Name() +
                     " is readonly or it's checked in within Source Code control.",
                 vb::vbExclamation);
    }
  });
}

}  // namespace qv
