// Every recoder command's row, walked through the code window's "Pr&oc. Re-Coder" popup and
// General Options' Proc. Recoder page: its item stands in its group with its caption and face, its
// click runs the row's command, its option shows and hides it, and that option is a row of the
// page, which the dialog loads and OK writes. A recoder command added without its option or its
// page row fails here; one without its popup place or caption does not build.
#include <algorithm>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/ConnectedRecoderTest.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/RecoderPopupLayout.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "host/ConnectTables.h"
#include "host/HostTest.h"
#include "options/frmGeneralOptions.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

std::vector<const ToolRow*> RecoderRows() {
  std::vector<const ToolRow*> rows;
  for (const ToolRow& tool : Tools())
    if (tool.Action == ToolAction::Recoder) rows.push_back(&tool);
  return rows;
}

class RecoderRowsTest : public ConnectedRecoderTest {
 protected:
  static office::CommandBarControlRef Item(Connect& addin, const ToolRow& tool) {
    return addin.RecoderSink(tool).Control;
  }

  // What a command did to the module, the writers it called and what it asked.
  template <class Run>
  std::string Effect(vbide::CodeModule& cm, vbide::CodePane& pane, Run run) {
    cm.DeleteLines(1, cm.CountOfLines());
    cm.InsertLines(1, "Option Explicit\r\nSub A()\r\n    Dim s As String\r\n    x = \"abc def\": y = 1\r\n"
                      "    ' said\r\n    z = x\r\nEnd Sub");
    pane.SetSelection(4, 9, 6, 6);
    calls.clear();
    try {
      run();
    } catch (const vb::DriverStop& stop) {
      calls += "stopped: " + std::string(stop.what());
    }
    return cm.Lines(1, cm.CountOfLines()) + "\n" + calls;
  }

  std::string calls;
};

TEST_F(RecoderRowsTest, EveryRecoderRowHasItsPopupItemAndItsPageRow) {
  CreateDefaultSettings();
  const auto rows = RecoderRows();
  ASSERT_FALSE(rows.empty());
  // Every item shows: its option is on, and the command is on the menu to compare faces with.
  for (const ToolRow* tool : rows) {
    SetOption(RecoderOptionOf(*tool).Key, "True");
    SetOption(std::string(tool->Key) + std::string(SuffixMenu), "True");
  }
  auto& services = Services();
  for (auto* writer : {&services.Add_Show_Error_Code, &services.Add_Raise_Error_Code, &services.Add_Next_Error_Code,
                       &services.Add_Blank_Error_Code})
    *writer = [this, writer, &services](vbide::CodeModule&, std::string_view procedure, long line) {
      calls += "writer " + std::to_string(writer - &services.Add_Show_Error_Code) + " in " + std::string(procedure) +
               " at " + std::to_string(line) + "\n";
    };
  Recoder().Handler_Exists = [](vbide::CodeModule&, long) { return false; };
  Recoder().Indent_Procedure = [this](vbide::CodeModule&, long first, long last) -> long {
    calls += "indent " + std::to_string(first) + "-" + std::to_string(last) + "\n";
    return 0;
  };

  // Each row says what its item is: an option of its own where its group has none (its place and
  // caption are checked as the rows compile).
  for (const ToolRow* tool : rows)
    EXPECT_FALSE(RecoderOptionOf(*tool).Key.empty()) << tool->Caption << ": no option (and page row) in the row";
  Connect& addin = ConnectAddin();
  ASSERT_TRUE(reports.empty()) << reports[0].Description;
  auto module = vbe->ActiveVBProject()->VBComponents().Item(1L);
  auto cm = module->CodeModule();
  auto pane = vbe->OpenCodeWindow(module);
  for (const ToolRow* tool : rows) {
    const ToolRow& row = *tool;
    SCOPED_TRACE(std::string(row.Caption));
    const RecoderGroupRow& group = RecoderGroupOf(row.Recoder.Group);
    // Its item stands in its group, with its caption.
    std::vector<std::string> path{"Pr&oc. Re-Coder"};
    if (!group.Caption.empty()) path.emplace_back(group.Caption);
    path.emplace_back(row.Recoder.Caption);
    const auto item = Item(addin, row);
    ASSERT_TRUE(item);
    EXPECT_EQ(office::FindControlPath(Bar("15"), path), item);
    EXPECT_TRUE(item->Visible());
    // It names the page's row that shows it, for a hint where it is found hidden.
    EXPECT_EQ(item->Tag(), RecoderOptionOf(row).RowText);
    // The face of the row, as its menu item shows it.
    const auto placement = std::ranges::find(ToolPlacements(), tool, &ToolPlacementRow::Tool);
    ASSERT_NE(placement, ToolPlacements().end());
    const auto menuItem = addin.ToolSink(*placement, false).Control;
    ASSERT_TRUE(menuItem && item->Face() && menuItem->Face());
    EXPECT_EQ(item->Face()->Name, menuItem->Face()->Name);
    // A click runs the row's command on the active pane, as the dispatcher runs its command key.
    const std::string clicked = Effect(*cm, *pane, [&] { office::Click(*item); });
    const std::string dispatched = Effect(*cm, *pane, [&] {
      gobjVBInstance = vbe.get();
      std::shared_ptr<vbide::CodeModule> active;
      RunRecoderCommand(RecoderCommandKey(row.Key), -1, "", active);
    });
    EXPECT_EQ(clicked, dispatched);
  }
  Disconnect(addin);

  // The page: a row per option, whose OK writes the option; all unticked, the popup is not built.
  frmGeneralOptions& f = vb::FormInstance<frmGeneralOptions>();
  f.Show();
  for (const ToolRow* tool : rows) {
    const RecoderOption& option = RecoderOptionOf(*tool);
    vb::ListItem* pageRow = nullptr;
    for (int i = 1; i <= f.lvwProcRecoder.ListItems().Count(); ++i)
      if (f.lvwProcRecoder.ListItems().Item(i).Key() == option.RowKey) pageRow = &f.lvwProcRecoder.ListItems().Item(i);
    ASSERT_NE(pageRow, nullptr) << tool->Caption << ": no row \"" << option.RowKey << "\" on the Proc. Recoder page";
    EXPECT_EQ(pageRow->Text, option.RowText);
    EXPECT_TRUE(pageRow->Checked()) << tool->Caption;
  }
  for (int i = 1; i <= f.lvwProcRecoder.ListItems().Count(); ++i) f.lvwProcRecoder.ListItems().Item(i).Checked(false);
  vb::automation::Click("frmGeneralOptions.cmdOK");
  for (const ToolRow* tool : rows) EXPECT_EQ(Option(RecoderOptionOf(*tool).Key), "False") << tool->Caption;
  Connect& allOff = ConnectAddin();
  EXPECT_FALSE(allOff.mcbProcRecoderPopup);
  Disconnect(allOff);

  // Each option on its own: the popup is built, and the row's item shows only while it is on.
  for (const ToolRow* tool : rows) {
    SCOPED_TRACE(std::string(tool->Caption));
    SetOption(RecoderOptionOf(*tool).Key, "True");
    Connect& one = ConnectAddin();
    ASSERT_TRUE(Item(one, *tool));
    EXPECT_TRUE(Item(one, *tool)->Visible());
    for (const ToolRow* other : rows) {
      if (RecoderOptionOf(*other).Key != RecoderOptionOf(*tool).Key) {
        EXPECT_FALSE(Item(one, *other)->Visible()) << other->Caption;
      }
    }
    Disconnect(one);
    SetOption(RecoderOptionOf(*tool).Key, "False");
  }
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
