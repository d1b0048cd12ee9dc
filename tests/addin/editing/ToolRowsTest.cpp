// Every tool row, walked: the defaults are written under its key, the entries its row names are
// placed and run what the row says, its hot key runs the same, its button face has its pictures,
// and disconnection removes its entries (that its routine exists, a launcher row or a recoder
// command, is checked as the launcher and recoder tables compile). Its rows on General Options' Add-ins Display page are walked beside that page's tests.
#include <algorithm>

#include "codemodel/modVBIDEFunctions.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "editing/modHotKeys.h"
#include "host/ButtonFaces.h"
#include "host/ConnectTables.h"
#include "host/HostTest.h"

namespace qv::test {
namespace {

class ToolRowsTest : public HostTest {
 protected:
  // Stands in for what the tools run, each call told as one line.
  void RecordCalls() {
    auto& services = Services();
    services.RunLauncher = [this](std::string_view key) { calls.push_back("launch " + std::string(key)); };
    services.RecoderCommand = [this](vbide::VBE* ide, std::string_view key) {
      calls.push_back((ide == vbe.get() ? "recoder " : "recoder elsewhere ") + std::string(key));
    };
    services.AutoDeclare = [this](vbide::VBE* ide) { calls.push_back(ide == vbe.get() ? "auto declare" : "elsewhere"); };
    services.AddModuleHeader = [this](vbide::VBComponent* c) { calls.push_back("header " + (c ? c->Name() : "none")); };
    services.DoZip = [this] { calls.push_back(gobjVBInstance == vbe.get() ? "backup" : "backup of nothing"); };
    services.ShowFormForHotKeySetup = [this] { calls.push_back("hot keys"); };
    services.CloseInactiveWindows = [this] { calls.push_back("close inactive"); };
    services.ClearImmediateWindow = [this] { calls.push_back("clear immediate"); };
    vb::Forms().RegisterClass("frmCustomErrorHandlers", [this]() -> vb::Form& {
      calls.push_back("custom errors");
      vb::Raise(vb::vbErrInvalidProcedureCall);
    });
  }

  // What the row's action is seen to run.
  static std::vector<std::string> Expected(const ToolRow& tool) {
    const std::string key(tool.Key);
    switch (tool.Action) {
      case ToolAction::Launcher: return {"launch " + key};
      case ToolAction::Recoder: return {"recoder " + key};
      case ToolAction::AutoDeclare: return {"auto declare"};
      case ToolAction::AddModuleHeader: return {"header Module1"};
      case ToolAction::ProjectBackup: return {"backup"};
      case ToolAction::HotKeySetup: return {"hot keys"};
      case ToolAction::CustomErrorHandlers: return {"custom errors"};
      case ToolAction::CloseInactiveWindows: return {"close inactive"};
      case ToolAction::ClearImmediateWindow: return {"clear immediate"};
      case ToolAction::None: return {};
    }
    return {"?"};
  }

  std::vector<std::string> Clicked(office::CommandBarControlRef control) {
    calls.clear();
    if (!control) return {"<no entry>"};
    office::Click(*control);
    return calls;
  }

  std::vector<std::string> calls;
};

TEST_F(ToolRowsTest, EveryToolIsReachedFromEachPlaceItsRowNames) {
  CreateDefaultSettings();
  const auto before = AllControls();
  for (const ToolRow& tool : Tools()) {
    const std::string key(tool.Key);
    // Its defaults stand under its key, in the toolbar's list and, with a menu item, the menu's.
    EXPECT_NE(Option(key + std::string(SuffixToolbar)), "<missing>") << key;
    if (tool.OnMenu) {
      EXPECT_NE(Option(key + std::string(SuffixMenu)), "<missing>") << key;
    }
    SetOption(key + std::string(SuffixToolbar), "True");
    if (tool.OnMenu) SetOption(key + std::string(SuffixMenu), "True");
  }
  for (const IdeMenuCommandRow& row : IdeMenuCommands()) SetOption(PlacementFlag(row.ToolKey, row.Suffix), "True");
  vbe->SetSelectedVBComponent(vbe->ActiveVBProject()->VBComponents().Item("Module1"));
  RecordCalls();
  Connect& addin = ConnectAddin();
  ASSERT_EQ(gobjVBInstance, vbe.get());

  std::size_t placed = 0;
  for (const ToolRow& tool : Tools()) {
    SCOPED_TRACE(std::string(tool.Caption));
    const std::vector<std::string> expected = Expected(tool);
    const auto placement = std::find_if(ToolPlacements().begin(), ToolPlacements().end(),
                                        [&](const ToolPlacementRow& row) { return row.Tool == &tool; });
    ASSERT_EQ(placement != ToolPlacements().end(), tool.OnMenu);
    if (tool.OnMenu) {
      ++placed;
      EXPECT_NE(FindFace(tool.Face), nullptr) << "no pictures for the face \"" << tool.Face << "\"";
      EXPECT_EQ(Clicked(addin.ToolSink(*placement, false).Control), expected);
      EXPECT_EQ(Clicked(addin.ToolSink(*placement, true).Control), expected);
    }
    for (const IdeMenuCommandRow& row : IdeMenuCommands())
      if (row.ToolKey == tool.Key) {
        EXPECT_EQ(Clicked((addin.*row.Sink.Sink).Control), expected) << row.Suffix << " on bar " << row.Bar;
      }

    calls.clear();
    RunHotKeyCommand(tool.Key);
    EXPECT_EQ(calls, expected) << "hot key";

  }
  // And no placement stands for anything but a tool row.
  EXPECT_EQ(placed, ToolPlacements().size());
  // Disconnection takes every entry of every row out again.
  Disconnect(addin);
  EXPECT_EQ(AllControls(), before);
  EXPECT_TRUE(reports.empty());
  vb::Forms().RegisterClass("frmCustomErrorHandlers", []() -> vb::Form& { vb::Raise(vb::vbErrInvalidProcedureCall); });
}

}  // namespace
}  // namespace qv::test
