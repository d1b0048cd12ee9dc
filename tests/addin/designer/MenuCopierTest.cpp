// The Menu Copier's work on the text of saved form files: the menu block cut out of a source,
// removed from a target and put in before its closing line, with CR LF and with LF line ends.
#include <gtest/gtest.h>

#include "designer/frmMenuCopier.h"
#include "vbrt/runtime/Strings.h"

namespace qv::test {
namespace {

const std::string kMenus =
    "   Begin VB.Menu mnuFile \r\n"
    "      Caption         =   \"&File\"\r\n"
    "      Begin VB.Menu mnuFileOpen \r\n"
    "         Caption         =   \"&Open\"\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.Menu mnuHelp \r\n"
    "      Caption         =   \"&Help\"\r\n"
    "   End\r\n";

const std::string kHead =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmTarget \r\n"
    "   Caption         =   \"Target\"\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Go\"\r\n"
    "   End\r\n";

const std::string kTail =
    "End\r\n"
    "Attribute VB_Name = \"frmTarget\"\r\n"
    "Option Explicit\r\n"
    "' Begin VB.Menu in a comment is code, not a menu\r\n";

std::string Lf(const std::string& text) { return vb::Replace(text, "\r\n", "\n"); }

TEST(MenuCopier, TheBlockRunsFromTheFirstMenuToTheLastMenusEnd) {
  const auto block = MenuBlockOf(kHead + kMenus + kTail);
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, kMenus.substr(1, kMenus.size() - 3));
  EXPECT_FALSE(MenuBlockOf(kHead + kTail));
}

TEST(MenuCopier, PastingPutsTheMenusBeforeTheClosingLineWithTheTargetsLineEnds) {
  const std::string block = *MenuBlockOf(kHead + kMenus + kTail);
  EXPECT_EQ(InsertMenuBlock(kHead + kTail, block), kHead + kMenus + kTail);
  // A target with LF ends gets LF ends, whatever the source has; nothing is cut short.
  EXPECT_EQ(InsertMenuBlock(Lf(kHead + kTail), block), Lf(kHead + kMenus + kTail));
  EXPECT_EQ(*MenuBlockOf(Lf(kHead + kMenus + kTail)), Lf(block));
}

TEST(MenuCopier, RemovingTheMenusLeavesTheRestAsItWas) {
  EXPECT_EQ(RemoveMenuFromFormCode(kHead + kMenus + kTail), kHead + kTail);
  EXPECT_EQ(RemoveMenuFromFormCode(Lf(kHead + kMenus + kTail)), Lf(kHead + kTail));
  EXPECT_EQ(RemoveMenuFromFormCode(kHead + kTail), kHead + kTail);
}

}  // namespace
}  // namespace qv::test
