// The menus every designer tool window carries: File with Options > General..., a separator and
// Exit; Help with Contents..., a separator and About. A tool with an options dialog of its own
// gets its item first in the Options submenu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/modGeneralWindows.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

struct ToolMenus {
  // Captions the items; Exit runs `exit`, Contents opens `helpTopic`.
  ToolMenus(vb::Form* form, std::string helpTopic, std::function<void()> exit) : owner(form) {
    Wire(std::move(helpTopic), std::move(exit));
  }
  // With items of the tool's own at the top of the File menu, above Options: a control name and
  // a caption each.
  ToolMenus(vb::Form* form, const std::vector<std::pair<std::string, std::string>>& fileItems,
            std::string helpTopic, std::function<void()> exit)
      : owner(form), mnuFileItems(FileItems(form, mnuFile, fileItems)) {
    Wire(std::move(helpTopic), std::move(exit));
  }
  // With the tool's own options item (its control name and caption) running `toolOptions`.
  ToolMenus(vb::Form* form, std::string itemName, std::string itemCaption, std::function<void()> toolOptions,
            std::string helpTopic, std::function<void()> exit)
      : ToolMenus(form, std::move(itemName), std::move(itemCaption), std::move(toolOptions), "mnuGeneral",
                  "&General...", std::move(helpTopic), std::move(exit)) {}
  // The same, the general-options item under a name and caption of the tool's own.
  ToolMenus(vb::Form* form, std::string itemName, std::string itemCaption, std::function<void()> toolOptions,
            std::string generalName, std::string generalCaption, std::string helpTopic, std::function<void()> exit)
      : owner(form),
        mnuToolOptions(std::make_unique<vb::Menu>(form, std::move(itemName), &mnuOptions)),
        generalName_(std::move(generalName)) {
    mnuToolOptions->Caption(std::move(itemCaption));
    mnuToolOptions->Click.Bind(std::move(toolOptions));
    Wire(std::move(helpTopic), std::move(exit));
    mnuGeneral.Caption(std::move(generalCaption));
  }
  // From Form_Load: the About item names the add-in.
  void Loaded() {
    vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  }

  vb::Form* owner;
  vb::Menu mnuFile{owner, "mnuFile"};
  std::vector<std::unique_ptr<vb::Menu>> mnuFileItems;
  vb::Menu mnuOptions{owner, "mnuOptions", &mnuFile};
  std::unique_ptr<vb::Menu> mnuToolOptions;

 private:
  std::string generalName_ = "mnuGeneral";

 public:
  vb::Menu mnuGeneral{owner, generalName_, &mnuOptions};
  vb::Menu mnuFileSep{owner, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{owner, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{owner, "mnuHelp"};
  vb::Menu mnuContents{owner, "mnuContents", &mnuHelp};
  vb::Menu mnuSepBar2{owner, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuAbout{owner, "mnuAbout", &mnuHelp};

 private:
  static std::vector<std::unique_ptr<vb::Menu>> FileItems(
      vb::Form* form, vb::Menu& file, const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<std::unique_ptr<vb::Menu>> made;
    for (const auto& [name, caption] : items) {
      made.push_back(std::make_unique<vb::Menu>(form, name, &file));
      made.back()->Caption(caption);
    }
    return made;
  }
  void Wire(std::string helpTopic, std::function<void()> exit) {
    vb::Form* form = owner;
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
};

}  // namespace qv
