/*
 * Adds right-click commands for DLL and OCX files to the registry when OK is clicked, then closes
 * the window. A failure shows a message, leaves the window open and sets a flag outside the form,
 * which ConfigurationFailed reads.
 */
#include "frmRegister.h"

#include "modRegistry.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qvregister {

namespace {

// The file manager's commands: key below HKEY_CLASSES_ROOT, and the command its default value
// runs on the file ("%1").
struct Command {
  const char* key;
  // The quotes keep a path with spaces, such as C:\My Files\a.dll, one argument.
  const char* command;
};
constexpr Command kCommands[] = {
    {"dllFile\\Shell\\Register Component\\Command", "Regsvr32 \"%1\""},
    {"dllFile\\Shell\\UnRegister Component\\Command", "Regsvr32 /u \"%1\""},
    {"ocxFile\\Shell\\Register Component\\Command", "Regsvr32 \"%1\""},
    {"ocxFile\\Shell\\UnRegister Component\\Command", "Regsvr32 /u \"%1\""},
};

// A later OK that succeeds clears this; Exit leaves it as it was.
bool configurationFailed = false;

}  // namespace

bool ConfigurationFailed() { return configurationFailed; }

frmRegister::frmRegister() : Form("frmRegister") {
  Caption("Vellmark");
  Move(0, 0, 4935, 2010);
  Label1.Caption(
      "You can now quickly register and unregister components by right clicking them in Windows Explorer and "
      "selecting the menu item.");
  Label1.WordWrap(true);
  Label1.Move(120, 120, 4575, 855);
  cmdOk.Caption("OK");
  cmdOk.Move(1815, 1080, 1215, 375);
  cmdOk.Default(true);
  // With Default also set, Escape writes the registry just as Enter does.
  cmdOk.Cancel(true);
  mnuFile.Caption("&File");
  mnuExit.Caption("E&xit");
  On(cmdOk.Click, &frmRegister::cmdOk_Click);
  On(mnuExit.Click, &frmRegister::mnuExit_Click);
}

void frmRegister::cmdOk_Click() {
  std::optional<vb::VbError> failure = vb::Try([&] {
    // The first error ends the loop; keys already written stay, and another OK starts again from
    // the first.
    for (const Command& c : kCommands) SetRegistryValue(reg::HKEY_CLASSES_ROOT, c.key, "", reg::REG_SZ, c.command);
    configurationFailed = false;
    vb::Unload(*this);
  });
  if (failure) {
    configurationFailed = true;
    vb::MsgBox("Could not configure your computer to use this tool.", vb::vbOKOnly | vb::vbExclamation);
  }
}

void frmRegister::mnuExit_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qvregister
