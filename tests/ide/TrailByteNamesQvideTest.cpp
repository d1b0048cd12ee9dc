// Projects of a double-byte code page whose names hold characters ending in "\", "_", "[" or a
// capital, opened, renamed and saved through qvide; and a project whose forms say its code page,
// opened with none set under a C or English locale.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/TrailByteNames.h"

namespace qvide::testing {
namespace {

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every name of the table in `codePage`, a module each (and a class of the first), renamed and
// saved, then opened again: the IDE wrote each of them, and reads each back.
void RenameEachAndOpenAgain(unsigned codePage) {
  QvideRun run;
  run.Locale = "C.UTF-8";
  run.Limits = "QORVANETTE_CODEPAGE=" + std::to_string(codePage) + " ";
  const fs::path folder = run.Work("P");
  fs::create_directories(folder);
  std::string vbp = "Type=Exe\r\n", renames, opens;
  int i = 0;
  for (const auto& row : qvtest::kTrailByteNames) {
    if (row.codePage != codePage) continue;
    const std::string file = "m" + std::to_string(++i) + ".bas";
    vbp += "Module=" + row.word + "; " + file + "\r\n";
    Write(folder / file, "Attribute VB_Name = \"" + row.word + "\"\r\nOption Explicit\r\n");
    renames += "rename " + std::string(row.shown) + " " + row.shown + "2\n";
    opens += "code " + std::string(row.shown) + "2\n";
  }
  Write(folder / "P.vbp", vbp + "Name=\"P\"\r\n");
  ASSERT_EQ(run.Run(renames + "save\n", "P/P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("holds"), std::string::npos) << run.Err;
  const std::string saved = ReadAll(folder / "P.vbp");
  i = 0;
  for (const auto& row : qvtest::kTrailByteNames) {
    if (row.codePage != codePage) continue;
    SCOPED_TRACE(row.shown);
    const std::string file = "m" + std::to_string(++i) + ".bas";
    EXPECT_NE(saved.find("Module=" + row.word + "2; " + file + "\r\n"), std::string::npos) << saved;
    EXPECT_EQ(ReadAll(folder / file), "Attribute VB_Name = \"" + row.word + "2\"\r\nOption Explicit\r\n");
  }
  EXPECT_EQ(run.Run(opens, "P/P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("holds"), std::string::npos) << run.Err;
}

TEST(TrailByteNamesQvide, NamesOfShiftJisAreOpenedRenamedSavedAndOpenedAgain) { RenameEachAndOpenAgain(932); }
TEST(TrailByteNamesQvide, NamesOfBig5AreOpenedRenamedSavedAndOpenedAgain) { RenameEachAndOpenAgain(950); }

// A form of a Japanese Windows: every font "Charset = 128".
std::string JapaneseForm(const std::string& name, long charset) {
  return "VERSION 5.00\r\nBegin VB.Form " + name + " \r\n   Caption         =   \"" + name + "\"\r\n"
         "   BeginProperty Font \r\n      Name            =   \"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E\"\r\n"
         "      Size            =   9\r\n      Charset         =   " + std::to_string(charset) + "\r\n"
         "      Weight          =   400\r\n   EndProperty\r\nEnd\r\nAttribute VB_Name = \"" + name + "\"\r\n"
         "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
         "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n";
}

// Upper Case on a Japanese comment, the project opened with no code page set under `locale`.
struct Opened {
  int status;
  std::string line, err;
};
Opened UpperCaseOfAComment(const std::string& locale, long secondCharset, const std::string& limits = {}) {
  QvideRun run;
  run.Locale = locale;
  run.Limits = "unset QORVANETTE_CODEPAGE; " + limits;
  const fs::path folder = run.Work("J");
  fs::create_directories(folder);
  Write(folder / "J.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nForm=Forms\\frmOther.frm\r\nModule=modMain; modMain.bas\r\nName=\"J\"\r\n");
  Write(folder / "frmMain.frm", JapaneseForm("frmMain", 128));
  fs::create_directories(folder / "Forms");
  Write(folder / "Forms" / "frmOther.frm", JapaneseForm("frmOther", secondCharset));
  // ' コメント x
  Write(folder / "modMain.bas", "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n' \x83\x52\x83\x81\x83\x93\x83\x67 x\r\n' end\r\n");
  EXPECT_EQ(run.Run("", "J/J.vbp"), 0) << run.Err;  // the first run writes the defaults
  QvideSettings(run).Set("Options", "ywqrty2rbrfhhhhstrnM164", "True");
  const int status = run.Run("code modMain\nselect 2 1 3 1\nmenu 1 Add-Ins \"Upper Case\"\nsave\n", "J/J.vbp");
  const std::string text = ReadAll(folder / "modMain.bas");
  const std::size_t at = text.find("' ");
  return {status, at == std::string::npos ? text : text.substr(at, text.find('\r', at) - at), run.Err};
}

TEST(TrailByteNamesQvide, AProjectIsReadInTheCodePageItsFormsAgreeOn) {
  const std::string kept = "' \x83\x52\x83\x81\x83\x93\x83\x67 X";
  // A Western font beside the Japanese ones (a font left as VB gives it) names no language.
  for (const auto& [locale, second] : {std::pair{"C.UTF-8", 128L}, std::pair{"C", 128L}, std::pair{"C", 0L}}) {
    SCOPED_TRACE(std::string(locale) + " " + std::to_string(second));
    const Opened opened = UpperCaseOfAComment(locale, second);
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.line, kept);
    EXPECT_NE(opened.err.find("code page 932, as the project's forms say (Charset = 128); set QORVANETTE_CODEPAGE to "
                              "name another\n"),
              std::string::npos)
        << opened.err;
  }
  // Forms that name two languages as often each decide nothing, and say so once: 1252 it is.
  const Opened mixed = UpperCaseOfAComment("C.UTF-8", 204);
  EXPECT_EQ(mixed.line, "' \x83\x52\x83\x81\x83\x93\x83\x47 X");
  EXPECT_NE(mixed.err.find("the project's forms name more than one language (Charset = 128 in 1 font, 204 in 1 font): "
                           "code page 1252, as none is named by most; set QORVANETTE_CODEPAGE to name another\n"),
            std::string::npos)
      << mixed.err;
  // A project whose code page is set hears nothing of its forms.
  const Opened set = UpperCaseOfAComment("C.UTF-8", 128, "export QORVANETTE_CODEPAGE=1252; ");
  EXPECT_EQ(set.line, "' \x83\x52\x83\x81\x83\x93\x83\x47 X");
  EXPECT_EQ(set.err.find("code page"), std::string::npos) << set.err;
}

}  // namespace
}  // namespace qvide::testing
