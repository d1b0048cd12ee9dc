// The property list of the Mass Property Updater: the union of the classes on the designer, with
// the form's own names on request, each once and sorted without regard to case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/frmMassPropertyUpdater.h"
#include "vbide/VBComponent.h"
#include "vbrt/runtime/Strings.h"

namespace qv {
namespace {

// The controls text is spliced in just before the form's closing End, so it must be whole blocks
// with each line ending in CR LF; an empty string gives a bare form. The component gets a null
// first argument and its text straight from memory, so no project or file is needed.
std::shared_ptr<vbide::VBComponent> FormOf(const std::string& controls) {
  auto component = std::make_shared<vbide::VBComponent>(nullptr, vbide::vbext_ct_VBForm);
  component->LoadFromText("VERSION 5.00\r\nBegin VB.Form frmTest \r\n   Caption         =   \"Test\"\r\n" + controls +
                              "End\r\nAttribute VB_Name = \"frmTest\"\r\n",
                          "frmTest.frm");
  return component;
}

// Drops the empty elements, so the checks below see property names only.
std::vector<std::string> Names(const std::vector<std::string>& elements) {
  std::vector<std::string> names;
  for (const std::string& e : elements)
    if (!e.empty()) names.push_back(e);
  return names;
}

// Two text boxes put one class on the form twice, which would show a name listed per control
// instead of per class.
const std::string kButtonAndText =
    "   Begin VB.CommandButton cmdOK \r\n      Caption         =   \"OK\"\r\n   End\r\n"
    "   Begin VB.TextBox txtName \r\n      Text            =   \"\"\r\n   End\r\n"
    "   Begin VB.TextBox txtOther \r\n   End\r\n"
    "   Begin VB.Menu mnuFile \r\n      Caption         =   \"&File\"\r\n   End\r\n";

TEST(MassPropertyUpdater, ListsTheUnionOfTheClassesOnceAndSortedWithoutCase) {
  auto component = FormOf(kButtonAndText);
  const std::vector<std::string> elements = GetUniqueProperties(*component, false);
  // With two names A and B, ",A,,B," splits into "", A, "", B, "": five elements, or 2 * 2 + 1.
  const std::vector<std::string> names = Names(elements);
  // Empty elements frame the names, as ",name," joined and split gives them.
  ASSERT_EQ(elements.size(), 2 * names.size() + 1);
  // Cancel and Default come from the button, MaxLength and PasswordChar from the text boxes,
  // Checked from the menu; BackColor is shared by button and text box.
  for (const char* name : {"Cancel", "Default", "MaxLength", "PasswordChar", "Checked", "BackColor"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  // Equal neighbours pass this check, so the counts above are what catch duplicates.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return vb::ICompare(a, b) < 0; }));
  EXPECT_EQ(std::find(names.begin(), names.end(), "WindowState"), names.end());

  const std::vector<std::string> withForm = Names(GetUniqueProperties(*component, true));
  EXPECT_EQ(std::count(withForm.begin(), withForm.end(), "WindowState"), 1);
  // The form has a BackColor too, and it must merge with the controls' one.
  EXPECT_EQ(std::count(withForm.begin(), withForm.end(), "BackColor"), 1);
}

TEST(MassPropertyUpdater, AFormWithoutControlsListsNothingUnlessItsOwnNamesAreAsked) {
  auto component = FormOf("");
  EXPECT_TRUE(Names(GetUniqueProperties(*component, false)).empty());
  // With no controls to add names, the count is that of the form's own list alone.
  EXPECT_EQ(Names(GetUniqueProperties(*component, true)).size(), 51u);
}

}  // namespace
}  // namespace qv
