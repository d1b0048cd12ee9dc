// Projects written in a Windows code page (double-byte, Hebrew, Vietnamese), driven through qvide
// under a UTF-8 locale: typed text reaches them as the code page's characters, a character the code page cannot hold is
// refused by name, and a name qvide cannot open is shown as `ls` shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace qvide::testing {
namespace {

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

class CodePageQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    QvideSettings(run).Set("Options", "dsgsdfg567sdfgnM164", "True");
    original = Saved();
    run.Locale = "C.UTF-8";
    run.Limits = "QORVANETTE_CODEPAGE=949 ";
  }
  int SetCaptions(const std::string& value) {
    return run.Run("designer frmMain\n"
                   "menu 1 Add-Ins \"Mass Property Updater\"\n"
                   "set frmMassPropertyUpdater.cboProps Caption\n"
                   "set frmMassPropertyUpdater.txtValue \"" + value + "\"\n"
                   "click frmMassPropertyUpdater.cmdUpdate\nsave\n",
                   "Sample.vbg");
  }
  std::string Saved() const { return ReadAll(run.Work("App/frmMain.frm")); }

  QvideRun run{kSample};
  std::string original;
};

TEST_F(CodePageQvide, ACaptionTypedInUtf8IsSavedInTheProjectsCodePage) {
  ASSERT_EQ(SetCaptions("한글 메뉴"), 0) << run.Err;
  const std::string saved = Saved();
  EXPECT_NE(saved.find("Caption         =   \"\xC7\xD1\xB1\xDB \xB8\xDE\xB4\xBA\"\r\n"), std::string::npos) << saved;
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '?'), std::count(original.begin(), original.end(), '?'));
}

TEST_F(CodePageQvide, ACharacterTheCodePageCannotHoldIsRefusedByName) {
  EXPECT_EQ(SetCaptions("한글 ä"), 1);
  EXPECT_NE(run.Err.find("\"ä\" is not a character of code page 949"), std::string::npos) << run.Err;
  EXPECT_EQ(Saved(), original);
  // At the console the line is refused and counted as failed, as a line that cannot be read is, and
  // the session goes on.
  EXPECT_EQ(run.RunConsole("rename modMain modä\nrename modMain mod한\nsave\n", "Sample.vbg", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("line 1: \"ä\" is not a character of code page 949"), std::string::npos) << run.Err;
  EXPECT_NE(ReadAll(run.Work("App/modMain.bas")).find("Attribute VB_Name = \"mod\xC7\xD1\"\r\n"), std::string::npos);
}

// A git checkout writes a module's name in UTF-8, while the project file names it in its code page.
TEST_F(CodePageQvide, AModuleNamedInTheCodePageIsFoundUnderItsUtf8Spelling) {
  const fs::path folder = run.Work("Korean");
  fs::create_directories(folder);
  std::ofstream(folder / "P.vbp", std::ios::binary) << "Type=Exe\r\nModule=Module1; \xC7\xD1\xB1\xDB.bas\r\nName=\"P\"\r\n";
  std::ofstream(folder / "한글.bas", std::ios::binary) << "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n";
  EXPECT_EQ(run.Run("code Module1\n", "Korean/P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error 53"), std::string::npos) << run.Err;
}

// A Hebrew project and a Vietnamese one: a module file, named in UTF-8 on disk and in the code page
// in the project file, opens, and print shows its text in its own letters.
TEST_F(CodePageQvide, AHebrewModuleOpensAndPrintsInHebrew) {
  run.Limits = "QORVANETTE_CODEPAGE=1255 ";
  const fs::path folder = run.Work("Hebrew");
  fs::create_directories(folder);
  std::ofstream(folder / "P.vbp", std::ios::binary) << "Type=Exe\r\nModule=Module1; \xF9\xEC\xE5\xED.bas\r\nName=\"P\"\r\n";
  std::ofstream(folder / "שלום.bas", std::ios::binary)
      << "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\nConst s = \"\xF9\xEC\xE5\xED \xF2\xE5\xEC\xED\"\r\n";
  EXPECT_EQ(run.Run("print Module1\n", "Hebrew/P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error 53"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("Const s = \"שלום עולם\""), std::string::npos) << run.Out;
  // A Vietnamese one: 1258 holds ế as ê and a tone mark, the checkout spells it whole.
  run.Limits = "QORVANETTE_CODEPAGE=1258 ";
  std::ofstream(folder / "V.vbp", std::ios::binary) << "Type=Exe\r\nModule=Module1; Ti\xEA\xECng.bas\r\nName=\"V\"\r\n";
  std::ofstream(folder / "Tiếng.bas", std::ios::binary) << "Attribute VB_Name = \"Module1\"\r\nSub Ti\xEA\xCCn()\r\nEnd Sub\r\n";
  EXPECT_EQ(run.Run("print Module1\n", "Hebrew/V.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Out.find("Sub Tiê\xCC\x80n()"), std::string::npos) << run.Out;
}

// Vietnamese typed as people type it, each letter whole, is saved as 1258 holds it: ế as ê and a
// combining acute, ệ as ê and a dot below.
TEST_F(CodePageQvide, VietnameseTypedWholeIsSavedAs1258HoldsIt) {
  run.Limits = "QORVANETTE_CODEPAGE=1258 ";
  ASSERT_EQ(SetCaptions("Tiếng Việt"), 0) << run.Err;
  const std::string saved = Saved();
  EXPECT_NE(saved.find("Caption         =   \"Ti\xEA\xECng Vi\xEA\xF2t\"\r\n"), std::string::npos) << saved;
}

// Text typed decomposed, a letter and its accents apart (as files from some systems hold it), is
// composed before it reaches the project: Search finds the letters the module holds whole.
TEST_F(CodePageQvide, TextTypedDecomposedFindsTheLettersTheModuleHolds) {
  const struct {
    const char* codePage;
    std::string held, typed;  // held in the page; typed in UTF-8
  } cases[] = {
      {"1253", "\xCF\xE4\xFC\xF2", "\u039F\u03B4\u03BF\u0301\u03C2"},  // Οδός
      {"1258", "ti\xEA\xCCn", "tie\u0302\u0300n"},                        // tiền
      {"1255", "\xF9\xCC\xD1", "\u05E9\u05C1\u05BC"},                     // שּׁ, its marks either way
  };
  const fs::path folder = run.Work("Decomposed");
  fs::create_directories(folder);
  std::ofstream(folder / "P.vbp", std::ios::binary) << "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"P\"\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    run.Limits = std::string("QORVANETTE_CODEPAGE=") + c.codePage + " ";
    std::ofstream(folder / "Module1.bas", std::ios::binary)
        << "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\nConst s = \"" << c.held << "\"\r\n";
    ASSERT_EQ(run.Run("code Module1\n"
                      "menu 2 Search\n"
                      "set frmSearch.txtFind \"" + c.typed + "\"\n"
                      "click frmSearch.cmdSearch\n"
                      "read frmSearch.StatusBar1.Panels(RowCount).Text\n",
                      "Decomposed/P.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(run.Out, "1 Row(s) Returned\n") << run.Err;
  }
}

TEST_F(CodePageQvide, AScriptNamedOutsideTheCodePageIsNamedAsLsShowsIt) {
  run.Limits = "";
  EXPECT_EQ(run.Run("", "Sample.vbg", "--script '" + run.Work("한글.txt").string() + "'"), 2);
  EXPECT_NE(run.Err.find("한글.txt"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace qvide::testing
