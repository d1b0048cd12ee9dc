// The click handlers of Connect's command-bar entries. A command whose tool is not part of the
// add-in yet exists with its caption and does nothing when clicked.
#include "core/MakerAddresses.h"
#include "host/Connect.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Shell.h"

namespace qv {

#define QV_EMPTY_HANDLER(name) \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {}
QV_TOOL_SINKS(QV_EMPTY_HANDLER)
QV_DESIGNER_SINKS(QV_EMPTY_HANDLER)
QV_CODE_SINKS(QV_EMPTY_HANDLER)
#undef QV_EMPTY_HANDLER

#define QV_EMPTY_HANDLER(name) \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {}
QV_EMPTY_HANDLER(Window_Menu_Close_All_Inactive_Windows_Handler)
QV_EMPTY_HANDLER(ProjWin_Form_Module_Stats_Handler)
QV_EMPTY_HANDLER(ProjWin_Modules_Module_Stats_Handler)
QV_EMPTY_HANDLER(ProjWin_Project_Stats_Handler)
QV_EMPTY_HANDLER(ProjWin_TabController_Handler)
QV_EMPTY_HANDLER(ProjWin_AutoAccessKeys_Handler)
QV_EMPTY_HANDLER(ProjWin_StandardsMonitor_Handler)
QV_EMPTY_HANDLER(ProjWin_MenuCopier_Handler)
QV_EMPTY_HANDLER(ProjWin_MassPropertyUpdater_Handler)
QV_EMPTY_HANDLER(ImmWindow_ClearImmediateWindow_Handler)
QV_EMPTY_HANDLER(ProjExp_Project_OpenFileOfFolder_Handler)
QV_EMPTY_HANDLER(ProjExp_Forms_OpenFileOfFolder_Handler)
QV_EMPTY_HANDLER(ProjExp_Modules_OpenFileOfFolder_Handler)
QV_EMPTY_HANDLER(ProjExp_Project_OpenFileInNotepad_Handler)
QV_EMPTY_HANDLER(ProjExp_Forms_OpenFileInNotepad_Handler)
QV_EMPTY_HANDLER(ProjExp_Modules_OpenFileInNotepad_Handler)
QV_EMPTY_HANDLER(ProjExp_Forms_RevertToSavedVersion_Handler)
QV_EMPTY_HANDLER(ProjExp_Modules_RevertToSavedVersion_Handler)
QV_EMPTY_HANDLER(TaskTracker_Toolbar)
#undef QV_EMPTY_HANDLER

void Connect::MailingList_MenuHandler_Click(office::CommandBarControl&, bool&, bool&) {
  vb::Guard("Connect", "MailingList_MenuHandler_Click", [] {
    vb::ShellOpen(ReadAddress(MailingListWebPage));
  });
}

}  // namespace qv
