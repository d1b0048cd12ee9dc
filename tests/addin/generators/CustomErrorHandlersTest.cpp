// The editor of the custom error handler templates.
#include <gtest/gtest.h>

#include "builders/BuildersTest.h"
#include "core/modGeneralWindows.h"
#include "forms/Automation.h"
#include "generators/frmCustomErrorHandlers.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

// Drives the window through its control names, as a user's typing and clicks would, and checks the
// registry separately, so that an entry merely listed can be told from one that was saved.
class CustomErrorHandlersTest : public BuildersTest {
 protected:
  frmCustomErrorHandlers& Open() {
    frmCustomErrorHandlers& window = vb::FormInstance<frmCustomErrorHandlers>();
    window.Show();
    return window;
  }

  void Add(const std::string& name) {
    va::SetValue("frmCustomErrorHandlers.txtName", name);
    va::Click("frmCustomErrorHandlers.cmdAdd");
  }

  // Reads the registry past the window. A name with nothing stored gives NotFound, which the tests
  // use to show that a template was not saved or is gone.
  static std::string Stored(const std::string& name) {
    return GetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), name);
  }
};

TEST_F(CustomErrorHandlersTest, AddEditSaveAndDelete) {
  frmCustomErrorHandlers& window = Open();
  EXPECT_FALSE(window.cboErrors.Enabled());
  EXPECT_FALSE(window.txtError.Enabled());
  EXPECT_FALSE(window.cmdAddElements.Enabled());
  EXPECT_EQ(window.ActiveControl(), &window.txtName);
  EXPECT_FALSE(window.cmdAdd.Enabled());

  Add("Log");
  EXPECT_TRUE(window.txtError.Enabled());
  EXPECT_TRUE(window.cmdSave.Enabled());
  EXPECT_EQ(window.txtName.Text(), "");
  EXPECT_EQ(Stored("Log"), std::string(NotFound));  // only in the list until saved
  // The text ends in an open quote, so the inserted element has to land right behind it; the same
  // element is also left on the clipboard.
  va::SetValue("frmCustomErrorHandlers.txtError", "LogError Err, \"");
  va::Click("frmCustomErrorHandlers.cmdAddElements");
  EXPECT_EQ(window.txtError.Text(), "LogError Err, \"<Procedure Name>");
  EXPECT_EQ(vb::Clipboard().GetText(), "<Procedure Name>");
  // Tab types the tab text in the box instead of leaving it.
  va::Keys("frmCustomErrorHandlers.txtError", "{HOME}{TAB}");
  EXPECT_EQ(window.txtError.Text(), "    LogError Err, \"<Procedure Name>");
  va::SetValue("frmCustomErrorHandlers.txtError", "LogError Err, \"<Procedure Name>");
  va::Click("frmCustomErrorHandlers.cmdSave");
  EXPECT_EQ(Stored("Log"), "LogError Err, \"<Procedure Name>");
  EXPECT_FALSE(window.cmdSave.Enabled());

  // The answer is queued before the click, because the message box opens and is answered inside
  // Add. "log" clashes with the stored "Log": names are compared without regard to case.
  driver.Button(vb::vbOK);
  Add("log");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] log has already been used! -> OK");

  va::Click("frmCustomErrorHandlers.cmdDelete");
  EXPECT_EQ(Stored("Log"), std::string(NotFound));
  EXPECT_EQ(window.cboErrors.ListCount(), 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(CustomErrorHandlersTest, TwelveAtMostCountingUnsavedOnes) {
  // Ten stored templates and the unsaved New11 and New12 make twelve, so the thirteenth is refused
  // although only ten are in the registry.
  for (int i = 1; i <= 10; ++i) StoreTemplate("T" + std::to_string(i), "x");
  Open();
  Add("New11");
  // New11 exists in the list only; Add and the new entry's selection each ask about it.
  driver.Button(vb::vbNo);
  driver.Button(vb::vbNo);
  Add("New12");
  // Only one answer is queued, so the limit message has to come before any question about the
  // unsaved New12.
  driver.Button(vb::vbOK);
  Add("New13");
  EXPECT_EQ(Lines("msgbox").back(),
            "msgbox [Qorvanette] Only 12 custom error handlers are currently supported! -> OK");
  EXPECT_EQ(vb::FormInstance<frmCustomErrorHandlers>().cboErrors.ListCount(), 12);
}

TEST_F(CustomErrorHandlersTest, UnsavedEditsAreSavedUnderTheTemplateTheyBelongTo) {
  StoreTemplate("Log", "old");
  frmCustomErrorHandlers& window = Open();
  EXPECT_EQ(window.txtError.Text(), "old");
  va::SetValue("frmCustomErrorHandlers.txtError", "edited");
  // Add asks first (No), then the new entry's selection asks again (Yes).
  driver.Button(vb::vbNo);
  driver.Button(vb::vbYes);
  Add("Other");
  // By the time Yes is answered the new entry is being selected, yet the text must go to Log,
  // where it was typed, and not to Other.
  EXPECT_EQ(Stored("Log"), "edited");
  EXPECT_EQ(Stored("Other"), std::string(NotFound));
  EXPECT_EQ(window.cboErrors.Text(), "Other");
}

TEST_F(CustomErrorHandlersTest, ATemplateReadingNotFoundIsListedWithTheOnesAfterIt) {
  StoreTemplate("Odd", "Not Found");
  StoreTemplate("Later", "x");
  frmCustomErrorHandlers& window = Open();
  // The text "Not Found" must not be taken for the end of the stored templates: "Later" still
  // follows at index 1.
  ASSERT_EQ(window.cboErrors.ListCount(), 2);
  EXPECT_EQ(window.cboErrors.List(1), "Later");
}

TEST_F(CustomErrorHandlersTest, EveryCallerShowsTheWindowByName) {
  StoreTemplate("Log", "x");
  // The callback runs while the window is open inside ShowCustomErrorHandlers and has to close it,
  // or that call would not return.
  driver.Modal("frmCustomErrorHandlers", [] {
    EXPECT_EQ(va::Read("frmCustomErrorHandlers.cboErrors.Text"), "Log");
    va::Click("frmCustomErrorHandlers.cmdClose");
  });
  ShowCustomErrorHandlers();
  // Nothing pending proves that the window did open and the callback ran; without this its checks
  // could be skipped unnoticed.
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(vb::Forms().Find("frmCustomErrorHandlers"), nullptr);
}

}  // namespace
}  // namespace qv::test
