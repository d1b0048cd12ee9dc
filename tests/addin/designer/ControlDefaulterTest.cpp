// The Control Defaulter's list of a control's properties: every property the designer can give
// without an index, the font once with its size, the stored defaults moved to the other list.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/ControlDefaultsStore.h"
#include "commands/IdeEventHooks.h"
#include "designer/frmControlDefaulter.h"
#include "host/HostTest.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"

namespace qv::test {
namespace {

constexpr const char* kForm =
    "VERSION 5.00\r\n"
    "Begin VB.Form Form1 \r\n"
    "   Caption         =   \"Form1\"\r\n"
    "   Begin VB.ListBox lstItems \r\n"
    "      Height          =   450\r\n"
    "      TabIndex        =   0\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"Form1\"\r\n";

class ControlDefaulterTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    WriteFile(dir_ / "Prj.vbp", "Type=Exe\r\nForm=Form1.frm\r\nName=\"Prj\"\r\n");
    WriteFile(dir_ / "Form1.frm", kForm);
    vbe = std::make_unique<vbide::VBE>();
    vbe->OpenProject((dir_ / "Prj.vbp").string());
  }

  std::vector<std::string> Entries(const vb::ListBox& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.ListCount(); ++i) entries.push_back(list.List(i));
    return entries;
  }
};

TEST_F(ControlDefaulterTest, ListsTheFontOnceAndNoListThatNeedsAnIndex) {
  SaveControlDefaults("Prj", "VB.ListBox", {{"Sorted", "True"}, {"Font", "Arial - 10"}, {"Gone", "1"}}, false);
  auto component = vbe->VBProjects().Item(1)->VBComponents().Item("Form1");
  auto control = component->Designer()->VBControls().Item("lstItems");
  frmControlDefaulter window;
  window.VBInstance = vbe.get();
  window.cboProject.Text("Prj");
  window.MoveControlProperties(*control);

  const auto all = Entries(window.lstAllProperties);
  auto named = [&](std::string_view name) {
    return std::count_if(all.begin(), all.end(), [&](const std::string& e) { return EntryName(e) == name; });
  };
  EXPECT_EQ(named("List"), 0);
  EXPECT_EQ(named("ItemData"), 0);
  EXPECT_EQ(named("Font"), 0);
  EXPECT_EQ(named("Height"), 1);
  // The stored names the control has move, with the live values; the one it lacks is left out.
  EXPECT_EQ(Entries(window.lstSelectedProperties),
            (std::vector<std::string>{"Font\t(MS Sans Serif - 8.25)", "Sorted\t(False)"}));
  EXPECT_EQ(window.ProgID(), "VB.ListBox");
  EXPECT_EQ(window.Caption(), "Control Defaulter - VB.ListBox");
  EXPECT_TRUE(reports.empty());
}

// A control without a Font block has its form's font: the list shows it, and a new control given
// that font as its default is written without a block, as VB writes it.
TEST_F(ControlDefaulterTest, AControlWithoutAFontBlockHasTheFormsFont) {
  const std::string font =
      "   BeginProperty Font \r\n"
      "      Name            =   \"Tahoma\"\r\n"
      "      Size            =   8.25\r\n"
      "      Charset         =   0\r\n"
      "      Weight          =   400\r\n"
      "      Underline       =   0   'False\r\n"
      "      Italic          =   0   'False\r\n"
      "      Strikethrough   =   0   'False\r\n"
      "   EndProperty\r\n";
  std::string form = kForm;
  form.insert(form.find("   Begin VB.ListBox"), font);
  WriteFile(dir_ / "Form1.frm", form);
  vbe = std::make_unique<vbide::VBE>();
  vbe->OpenProject((dir_ / "Prj.vbp").string());
  auto designer = vbe->VBProjects().Item(1)->VBComponents().Item("Form1")->Designer();
  frmControlDefaulter window;
  window.VBInstance = vbe.get();
  window.cboProject.Text("Prj");
  window.MoveControlProperties(*designer->VBControls().Item("lstItems"));
  const auto all = Entries(window.lstAllProperties);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Font\t(Tahoma - 8.25)"), 1);

  Connect& addin = ConnectAddin();
  for (const auto& [stored, block] : {std::pair{"Tahoma - 8.25", false}, std::pair{"Arial - 10", true}}) {
    SaveControlDefaults("Prj", "VB.ListBox", {{"Font", stored}}, false);
    auto added = designer->VBControls().Add("VB.ListBox");
    evtControlHook_ItemAdded(addin, *added);
    EXPECT_EQ(added->Properties("Font").Object()->Name(), std::string(stored).substr(0, std::string(stored).find(' ')));
    const std::string text = designer->Text();
    const std::string written = text.substr(text.find("Begin VB.ListBox " + added->Name() + " "));
    EXPECT_EQ(written.substr(0, written.find("End\r\n")).find("BeginProperty Font") != std::string::npos, block)
        << stored;
  }
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
