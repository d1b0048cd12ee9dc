// The menus every designer tool window carries: File with Options > General..., a separator and
// Exit; Help with Contents..., a separator and About.
#pragma once

#include <functional>
#include <string>

#include "core/modGeneralWindows.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

struct ToolMenus {
  // Captions the items; Exit runs `exit`, Contents opens `helpTopic`.
  ToolMenus(vb::Form* form, std::string helpTopic, std::function<void()> exit) : owner(form) {
    mnuFile.Caption("&File");
    mnuOptions.Caption("&Options");
    mnuGeneral.Caption("&General...");
    mnuFileSep.Caption("-");
    mnuExit.Caption("E&xit");
    mnuHelp.Caption("&Help");
    mnuContents.Caption("&Contents...");
    mnuContents.Shortcut("{F1}");
    mnuSepBar2.Caption("-");
    mnuAbout.Caption("&About");
    mnuExit.Click.Bind(std::move(exit));
    mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
    mnuContents.Click.Bind([form, topic = std::move(helpTopic)] { vb::Try([&] { ShowHelp(form->hWnd(), topic); }); });
    mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  }
  // From Form_Load: the About item names the add-in.
  void Loaded() {
    vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  }

  vb::Form* owner;
  vb::Menu mnuFile{owner, "mnuFile"};
  vb::Menu mnuOptions{owner, "mnuOptions", &mnuFile};
  vb::Menu mnuGeneral{owner, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep{owner, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{owner, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{owner, "mnuHelp"};
  vb::Menu mnuContents{owner, "mnuContents", &mnuHelp};
  vb::Menu mnuSepBar2{owner, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuAbout{owner, "mnuAbout", &mnuHelp};
};

}  // namespace qv
