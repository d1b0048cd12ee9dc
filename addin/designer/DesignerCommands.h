// The add-in's commands in the form designer's context menu: placing and removing the entries,
// and what each does when clicked. The entries live on Connect; these routines fill the host's
// services, so the host reaches them without depending on this folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/ToolIdentity.h"
#include "host/Connect.h"
#include "office/CommandBars.h"
#include "vbide/designer/VBControl.h"

namespace qv {

class Connect;

// Places the entry of a row on the designer's context menu with its caption (completed with the
// control's name where it has one) and face, and binds its sink; nullptr when the IDE has no such
// menu. The user's clipboard text survives the face.
office::CommandBarControlRef AddDesignerEntry(Connect& connect, const DesignerEntryRow& row, std::string_view controlName,
                                              bool beginGroup);

// What a designer entry's click runs.
struct DesignerRoutine {
  DesignerCommand Command;
  void (*Click)(Connect& connect, office::CommandBarControl& clicked);
};
const DesignerRoutine& DesignerRoutineOf(DesignerCommand command);

// Alignment and sizing of the designer's first selected control: "Align Left", "Align Top",
// "Expand Width", "Expand Height". Every failure is passed over silently.
void AlignSelectedControl(Connect& connect, std::string_view command);
void AlignControl(vbide::VBControl& control, std::string_view command, long formWidth, long formHeight);

// The commands over the selection list.
void SwapControls(Connect& connect);
void CopySelectedControlNames(Connect& connect);
void SetTabOrder(Connect& connect);

// Copy keeps the event code of the one selected control; Paste writes it for the one selected
// control of the same class under its name. Each ignores a click meant for the other entry.
void CopyControlCode(Connect& connect, office::CommandBarControl& clicked);
void PasteControlCode(Connect& connect, office::CommandBarControl& clicked);

// A control's name as the designer lists it: "txtName", or "txtName(2)" in a control array.
std::string ShownControlName(vbide::VBControl& control);

// Fills the host's services with the designer commands; runs when the library loads.
void InstallDesignerCommands();

}  // namespace qv
