// The menus of the editing aids' tool windows: File with Options > General..., a separator and
// Exit; Help with Contents..., a separator and About. Exit and Contents do what the window says.
#pragma once

#include <functional>
#include <string>

#include "core/modGeneralWindows.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

struct EditingMenus {
  // helpTopic gives the topic when Contents is chosen; helpSeparator names the Help menu's separator.
  EditingMenus(vb::Form* form, std::string helpSeparator, std::function<std::string()> helpTopic,
               std::function<void()> exit)
      : owner(form), mnuSepBar(form, std::move(helpSeparator), &mnuHelp) {
    mnuFile.Caption("&File");
    mnuOptions.Caption("&Options");
    mnuFileGeneral.Caption("&General...");
    mnuFileSep.Caption("-");
    mnuExit.Caption("E&xit");
    mnuHelp.Caption("&Help");
    mnuHelpContents.Caption("&Contents...");
    mnuHelpContents.Shortcut("{F1}");
    mnuSepBar.Caption("-");
    mnuHelpAbout.Caption("&About");
    mnuExit.Click.Bind(std::move(exit));
    mnuFileGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
    mnuHelpContents.Click.Bind([form, topic = std::move(helpTopic)] { vb::Try([&] { ShowHelp(form->hWnd(), topic()); }); });
    mnuHelpAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  }
  // From Form_Load: the About item names the add-in.
  void Loaded() {
    vb::Try([&] { mnuHelpAbout.Caption(GetAboutMenuCaption()); });
  }

  vb::Form* owner;
  vb::Menu mnuFile{owner, "mnuFile"};
  vb::Menu mnuOptions{owner, "mnuOptions", &mnuFile};
  vb::Menu mnuFileGeneral{owner, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{owner, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{owner, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{owner, "mnuHelp"};
  vb::Menu mnuHelpContents{owner, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar;
  vb::Menu mnuHelpAbout{owner, "mnuHelpAbout", &mnuHelp};
};

}  // namespace qv
