// The Search tool's launcher: its refusal without a code window, and the window it opens.
#include "SearchTest.h"
#include "codemodel/modVBIDEFunctions.h"

namespace qv::test {
namespace {

// Runs the launcher behind the Search tool and checks the state it leaves. Without an open code
// window a single message box appears and no Search window is shown; with one, the word selected
// in the active pane becomes the find text. Each test sets gobjVBInstance first, because the
// launcher gets no IDE as an argument.
class SearchLauncher : public SearchTest {};

TEST_F(SearchLauncher, RefusesWithoutACodeWindow) {
  Component({"a"});
  gobjVBInstance = &vbe;
  driver.Button(vb::vbOK);
  RunLauncher("SS66");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("] You need to open a code window. -> OK"), std::string::npos) << Messages()[0];
  vb::Form* w = vb::Forms().Find("frmSearch");
  EXPECT_TRUE(w == nullptr || !w->Visible());
}

TEST_F(SearchLauncher, OpensWithTheWordAtTheCursorAndAnEmptyGrid) {
  auto module = Component({"Public Function SubTotal() As Currency", "    Dim i As Long, curSum As Currency", "End Function"});
  vbe.OpenCodeWindow(module);
  // The end column is exclusive: in the second line curSum fills columns 20 to 25, so 20 to 26
  // selects just that word.
  vbe.ActiveCodePane()->SetSelection(2, 20, 2, 26);
  gobjVBInstance = &vbe;
  RunLauncher("SS66");
  frmSearch& w = vb::FormInstance<frmSearch>();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.txtFind.Text(), "curSum");
  EXPECT_TRUE(w.txtFind.HasFocus());
  EXPECT_EQ(w.Caption(), "Search " + project->Name() + " module " + module->Name());
  // The one row is the heading, so no search has put a result in the grid yet.
  EXPECT_EQ(w.grdResult.Rows(), 1);
  EXPECT_EQ(w.grdResult.TextMatrix(0, 3), "Line #");
  EXPECT_EQ(Status(w), "");
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(reports.empty());

  // Opened again on another word, the same window takes it.
  vbe.ActiveCodePane()->SetSelection(2, 9, 2, 10);
  RunLauncher("SS66");
  EXPECT_EQ(&vb::FormInstance<frmSearch>(), &w);
  EXPECT_EQ(w.txtFind.Text(), "i");
}

}  // namespace
}  // namespace qv::test
