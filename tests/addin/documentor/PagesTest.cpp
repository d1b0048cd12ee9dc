// The pages a run writes: the sample projects against golden pages made once from the shipped
// templates, and the rules the golden pages cannot show on their own.
#include <cstdlib>

#include "DocumentorTest.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/Templates.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

using namespace documentor;

// Runs the window's page generators on the sample projects or on small modules built in the test,
// then compares the files left in the work folder with expected text. A typical test opens a
// project, puts a short template in place of the shipped one, builds and names a module, sets the
// window's flags, calls one generator and reads the page back. Flags and stored options are
// separate inputs, and both must be set before the call they are meant for. A failing generator
// adds to the reports list instead of throwing, so the tests check that list as well as the pages.
class DocumentationPages : public DocumentorTest {
 protected:
  // What a run writes for the project: the project pages, then every component's pages.
  void WriteAllPages(frmAutoDocumentor& w) {
    // The generators are called directly here, so the two flags they go by are first copied from
    // the stored options. The second argument is the fallback: private members and source code are
    // both included.
    w.mblnOnlyPublicMembers = Options::ReadFlag(KeyOnlyPublicMembers, false);
    w.mblnIncludeSourceCode = Options::ReadFlag(KeyIncludeSourceCode, true);
    w.GenerateDescription();
    w.GenerateReferences();
    w.GenerateStats();
    // A component type without an image key gets no module pages.
    for (const auto& component : vbe.ActiveVBProject()->VBComponents())
      if (!ComponentImageKey(component->Type()).empty()) w.GenerateModuleFiles(*component);
  }

  // A module of the active project made from the lines.
  std::shared_ptr<vbide::VBComponent> Module(const std::vector<std::string>& lines,
                                             vbide::vbext_ComponentType type = vbide::vbext_ct_StdModule) {
    auto component = vbe.ActiveVBProject()->VBComponents().Add(type);
    auto code = component->CodeModule();
    // A new component may already hold lines, such as an Option Explicit put in by the IDE. They
    // go first, so that the module holds exactly the test's lines and the line-based pages come
    // out as expected.
    if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
    std::string text;
    // The break goes before each line but the first: "a" and "b" become a, CR LF, b, with no break
    // at the end.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    code->InsertLines(1, text);
    return component;
  }

  // Compares the work folder with the golden folder; QV_UPDATE_GOLDEN=1 writes it instead.
  void ExpectGolden(const std::string& name) {
    const fs::path golden = fs::path(QV_ADDIN_TEST_DATA) / "golden" / name;
    // The variable's presence is enough, its value is not looked at. The comparison below then
    // reads back what was just written, so an update run passes whatever the pages say, and the
    // changed golden files have to be read by a person.
    if (std::getenv("QV_UPDATE_GOLDEN")) {
      // The folder is emptied first, so that a page no longer produced does not linger among the
      // golden files.
      fs::remove_all(golden);
      fs::create_directories(golden);
      for (const auto& [page, text] : Pages()) WriteFile(golden / page, text);
    }
    std::map<std::string, std::string> expected;
    // A directory iterator gives files in no fixed order. The map sorts them by name, which the
    // position by position comparison of the name lists needs.
    for (auto& e : fs::directory_iterator(golden)) expected[e.path().filename().string()] = ReadFile(e.path());
    const auto pages = Pages();
    std::vector<std::string> names, expectedNames;
    for (const auto& [page, text] : pages) names.push_back(page);
    for (const auto& [page, text] : expected) expectedNames.push_back(page);
    // A missing or surplus page ends the comparison here, before pages.at could throw on an
    // unknown name. ASSERT_EQ returns from this helper alone, so the calling test still goes on.
    ASSERT_EQ(names, expectedNames);
    for (const auto& [page, text] : expected) EXPECT_EQ(pages.at(page), text) << page;
  }
};

// The second run writes into the folder the first one filled. Equal pages after it show that a run
// overwrites its files and neither appends to them nor adds others beside them.
TEST_F(DocumentationPages, TheSampleProjectsMatchTheirGoldenPagesAndASecondRunReplacesThem) {
  Open("App/App.vbp");
  WriteAllPages(Window());
  ExpectGolden("App");
  WriteAllPages(Window());
  ExpectGolden("App");

  vbe.CloseAll();
  // ExpectGolden compares the whole work folder, so pages left over from App would count as
  // surplus pages of Lib.
  fs::remove_all(Work());
  fs::create_directories(Work());
  Open("Lib/Lib.vbp");
  // Set for Lib alone, and before the run, since the golden pages of Lib were made with this
  // option on.
  Options::WriteText(KeyStats, "1");
  WriteAllPages(Window());
  ExpectGolden("Lib");
  // Each report becomes a failure of its own with number, source and description, which tells more
  // than a check that the list is empty.
  for (const auto& r : reports) ADD_FAILURE() << r.Error.Number << " " << r.Error.Source << ": " << r.Error.Description;
}

TEST_F(DocumentationPages, DescriptionTranslatesTheCompatibilityOfTheProjectFile) {
  Open("App/App.vbp");
  // The template lies in the add-in's folder, not in the project's, so this one file serves both
  // projects below. The bars keep the values apart, so an empty one still shows: App has nothing
  // for {CompatibleEXE32} and gives two bars in a row.
  WriteFile(Addin() / "Templates" / "Description.html", "{Type}|{CompatibleMode}|{CompatibleEXE32}|{MajorVer}.{MinorVer}");
  Window().GenerateDescription();
  EXPECT_EQ(ReadFile(Work() / "Description.html"), "Standard Exe|No||1.4");
  vbe.CloseAll();
  Open("Lib/Lib.vbp");
  Window().GenerateDescription();
  EXPECT_EQ(ReadFile(Work() / "Description.html"), "ActiveX Dll|Project||2.0");
}

TEST_F(DocumentationPages, ProcedurePagesShowParametersReturnsAndTheTableRule) {
  Open("App/App.vbp");
  WriteFile(Addin() / "Templates" / "Procedures.html",
            "{ProcedureType} {ProcedureName} -> {ProcedureReturns}|<TABLE >{ProcedureParameters}"
            "[{ParametersName};{ParametersType};{ParametersOptional};{ParametersPassingType}]"
            "{/ProcedureParameters}</TABLE>|{ProcedureCode}");
  // Total's signature continues on a second line and must be read as one. It has no return type,
  // so Variant is expected. The parameter x states nothing: its type stays blank, while its
  // passing type is given as ByRef, VB's default.
  auto component = Module({"Option Explicit", "", "Public Function Total(Optional ByVal n As Long = 5, _",
                           "    ParamArray Args() As Variant)", "End Function", "", "Private Sub Reset(x)",
                           "End Sub", "", "Sub Empty()", "End Sub"});
  // The component's name is part of each page's file name, so it is set before the pages are
  // generated.
  component->SetName("modCalc");
  auto& w = Window();
  // With source code off, {ProcedureCode} is filled with nothing, which is why the expected pages
  // end at the last bar.
  w.mblnIncludeSourceCode = false;
  w.GenerateProcedures(*component);
  EXPECT_EQ(ReadFile(Work() / "Module (modCalc) Procedure (Total).html"),
            "Function Total -> Variant|<TABLE >[n;Long;Optional - 5;ByVal][Args();Variant;;ParamArray]</TABLE>|");
  EXPECT_EQ(ReadFile(Work() / "Module (modCalc) Procedure (Reset).html"),
            "Sub Reset -> Nothing|<TABLE >[x;;;ByRef]</TABLE>|");
  // Without parameters the table stays empty unless empty tables are removed.
  EXPECT_EQ(ReadFile(Work() / "Module (modCalc) Procedure (Empty).html"), "Sub Empty -> Nothing|<TABLE ></TABLE>|");
  Options::WriteText(KeyRemoveEmptyTables, "1");
  w.mblnOnlyPublicMembers = true;
  // The first run wrote this page. Without the removal the old file would still be there, and the
  // check for a missing page would fail though the second run skipped the procedure.
  fs::remove(Work() / "Module (modCalc) Procedure (Reset).html");
  w.GenerateProcedures(*component);
  // The Sub named Empty has no Public keyword and still gets its page with the public-only flag
  // on, because a VB procedure without a scope keyword is public. The table has gone together with
  // its tags, so the two bars meet.
  EXPECT_EQ(ReadFile(Work() / "Module (modCalc) Procedure (Empty).html"), "Sub Empty -> Nothing||");
  EXPECT_FALSE(fs::exists(Work() / "Module (modCalc) Procedure (Reset).html"));  // Private
  EXPECT_TRUE(reports.empty());
}

// A procedure's page shows the IDE's lines from its start line for its line count, the comment
// and the #If directive above its title included, each line once.
TEST_F(DocumentationPages, AProcedurePageShowsTheIdesLinesOfTheProcedure) {
  Open("App/App.vbp");
  // The parameters block has nothing to show here but stays in the template, because expanding a
  // block whose tags are missing is an error.
  WriteFile(Addin() / "Templates" / "Procedures.html", "{ProcedureCode}|{ProcedureParameters}{/ProcedureParameters}");
  auto component = Module({"Option Explicit", "' Logging", "#If X Then", "Public Sub A()", "End Sub",
                           "Public Sub B()", "End Sub", "#End If"});
  component->SetName("modLog");
  auto& w = Window();
  w.mblnIncludeSourceCode = true;
  w.GenerateProcedures(*component);
  EXPECT_EQ(ReadFile(Work() / "Module (modLog) Procedure (A).html"),
            "&#39; Logging\r\n#If X Then\r\nPublic Sub A()\r\nEnd Sub|");
  EXPECT_EQ(ReadFile(Work() / "Module (modLog) Procedure (B).html"), "Public Sub B()\r\nEnd Sub\r\n#End If|");
  EXPECT_TRUE(reports.empty());
}

TEST_F(DocumentationPages, OverviewRowsSortByTheLinkedNameAndAFailingSectionCostsOnlyItself) {
  Open("App/App.vbp");
  // The procedure's name stands just in the link and the anchor text is empty, so the sort can
  // take its key from nowhere but the link.
  WriteFile(Addin() / "Templates" / "Overview.html",
            "{Procedures}<TR><A HREF=\"Module ({ModuleName}) Procedure ({ProceduresName}).html\"></A></TR>"
            "{/Procedures}|{Properties}{/Properties}{ModuleVariables}{/ModuleVariables}{Enums}{EnumsName}{/Enums}"
            "{UDTs}{/UDTs}{Events}{/Events}{Constants}{/Constants}|{SourceCode}|{RemoveTables}|{DefaultSelections}");
  // Declared as b before a, so that declaration order and sorted order differ.
  auto component = Module({"Option Explicit", "", "Public Sub b()", "End Sub", "", "Public Sub a()", "End Sub"});
  component->SetName("modAB");
  auto& w = Window();
  w.mblnIncludeSourceCode = false;
  Options::WriteText(KeyRemoveEmptyTables, "1");
  Options::WriteText(KeyDefaultProcedures, "1");
  // Enums is also chosen as a default selection, but the module has no enum. The expected script
  // therefore opens the procedures alone.
  Options::WriteText(KeyDefaultEnums, "1");
  w.GenerateOverview(*component);
  const std::string rowB = "<TR><A HREF=\"Module (modAB) Procedure (b).html\"></A>\r\n";
  const std::string rowA = "<TR><A HREF=\"Module (modAB) Procedure (a).html\"></A>\r\n";
  // The row body has no line break in the template, yet each row ends with one. Each section but
  // the procedures is empty or switched off, so the script hides its link and its cell.
  EXPECT_EQ(ReadFile(Work() / "modAB Overview.html"),
            rowB + rowA + "|||"
            "objViewProperties.className='HideTheLink';TDProperties.style.display='none';"
            "objViewEvents.className='HideTheLink';TDEvents.style.display='none';"
            "objViewEnums.className='HideTheLink';TDEnums.style.display='none';"
            "objViewUDTs.className='HideTheLink';TDUDTs.style.display='none';"
            "objViewConstants.className='HideTheLink';TDConstants.style.display='none';"
            "objViewCode.className='HideTheLink';TDCode.style.display='none';"
            "objViewModuleVariables.className='HideTheLink';TDModuleVariables.style.display='none';"
            "|<!--\r\nSetDisplay(objProcedures,objViewProcedures, 'Procedures'); //-->");
  Options::WriteText(KeySortTables, "1");
  w.GenerateOverview(*component);
  // The comparison covers just the length of the two rows, because the rest of the page is the
  // same as before.
  EXPECT_EQ(ReadFile(Work() / "modAB Overview.html").substr(0, rowA.size() + rowB.size()), rowA + rowB);
  EXPECT_TRUE(reports.empty());

  // A template without the Properties block: that step reports once, the others still go on, and
  // the page, which would lack a section, is not written.
  WriteFile(Addin() / "Templates" / "Overview.html",
            "{Procedures}<TR>{ProceduresName}</TR>{/Procedures}|{ModuleVariables}{/ModuleVariables}{Enums}{/Enums}"
            "{UDTs}{/UDTs}{Events}{/Events}{Constants}{/Constants}|{SourceCode}|{RemoveTables}");
  w.GenerateOverview(*component);
  // An assertion that ends the test, because the lines below read the first report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Error.Number, 5);
  EXPECT_TRUE(reports[0].Error.Source.ends_with(".frmAutoDocumentor.OverviewProcessProperties"));
  // The parameter is the template as this step received it. It starts with a tag and not with
  // {Procedures}, which shows that the procedures had already been filled in when the properties
  // failed.
  EXPECT_EQ(reports[0].Data.Parameters.substr(0, 15), "strTemplate - <");
  EXPECT_TRUE(reports[0].Data.Parameters.ends_with(" blnProperties - False"));
  EXPECT_EQ(ReadFile(Work() / "modAB Overview.html").substr(0, rowA.size() + rowB.size()), rowA + rowB);  // the last one
}

TEST_F(DocumentationPages, AnItemWhoseNameIsNoIdentifierIsReportedAndGetsNoPage) {
  Open("App/App.vbp");
  // Brackets let VB accept a name with a space, but no page name may be built from it. The valid
  // eSizes comes second, so an empty work folder shows that the generator stopped before reaching
  // it.
  auto component = Module({"Option Explicit", "Public Enum [Warm Colors] ' warm ones", "  Red = 1 ' warm", "End Enum",
                           "Public Enum eSizes", "  Small", "End Enum"});
  component->SetName("modEnums");
  auto& w = Window();
  w.GenerateEnums(*component);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Error.Source.ends_with(".frmAutoDocumentor.GenerateEnums"));
  // The report fails the generator: no page after it either.
  EXPECT_TRUE(fs::is_empty(Work()));
}

// An event declared in each branch of an #If block is one event: one page, one contents entry,
// one overview row.
TEST_F(DocumentationPages, AnEventDeclaredInBothBranchesOfAnIfIsDocumentedOnce) {
  Open("App/App.vbp");
  // The branches differ in ByVal, so the page tells which declaration was taken: the check below
  // expects the first one.
  auto component = Module({"Option Explicit", "#If Win64 Then", "Public Event BeforeUserInput(ByVal Text As String)",
                           "#Else", "Public Event BeforeUserInput(Text As String)", "#End If"},
                          vbide::vbext_ct_ClassModule);
  component->SetName("clsInput");
  auto& w = Window();
  w.GenerateModuleFiles(*component);
  // The window's list of class files is the source of the contents entries, so a second entry
  // would show here even if both declarations wrote the same file.
  EXPECT_EQ(std::count(w.mstrClassFiles.begin(), w.mstrClassFiles.end(),
                       "Module (clsInput) Event (BeforeUserInput).html"),
            1);
  const std::string overview = ReadFile(Work() / "clsInput Overview.html");
  const std::string link = "Event (BeforeUserInput).html\">";
  // This must end the test on failure: npos + 1 is 0, so the search for a second link would start
  // over from the beginning.
  ASSERT_NE(overview.find(link), std::string::npos) << overview;
  EXPECT_EQ(overview.find(link, overview.find(link) + 1), std::string::npos);
  EXPECT_NE(ReadFile(Work() / "Module (clsInput) Event (BeforeUserInput).html").find("<TD>ByVal</TD>"),
            std::string::npos);
  EXPECT_TRUE(reports.empty());
}

// An Enum and a Type declared in each branch of an #If block: one page, one contents entry and one
// overview row each, for the first branch's declaration.
TEST_F(DocumentationPages, AnEnumAndATypeDeclaredInBothBranchesOfAnIfAreDocumentedOnce) {
  Open("App/App.vbp");
  // The value 1 against 2 and LongPtr against Long mark the branch each declaration came from.
  auto component = Module({"Option Explicit", "#If Win64 Then", "Public Enum eSize", "  Big = 1", "End Enum",
                           "Public Type tPair", "  A As LongPtr", "End Type", "#Else", "Public Enum eSize",
                           "  Big = 2", "End Enum", "Public Type tPair", "  A As Long", "End Type", "#End If"},
                          vbide::vbext_ct_ClassModule);
  component->SetName("clsInput");
  auto& w = Window();
  w.GenerateModuleFiles(*component);
  const std::string overview = ReadFile(Work() / "clsInput Overview.html");
  for (const std::string page : {"Module (clsInput) Enum (eSize).html", "Module (clsInput) UDT (tPair).html"}) {
    EXPECT_EQ(std::count(w.mstrClassFiles.begin(), w.mstrClassFiles.end(), page), 1) << page;
    const std::string link = page + "\">";
    ASSERT_NE(overview.find(link), std::string::npos) << overview;
    EXPECT_EQ(overview.find(link, overview.find(link) + 1), std::string::npos) << page;
  }
  EXPECT_NE(ReadFile(Work() / "Module (clsInput) Enum (eSize).html").find("<TD>Big</TD><TD>1</TD>"), std::string::npos);
  EXPECT_NE(ReadFile(Work() / "Module (clsInput) UDT (tPair).html").find("<TD>A</TD><TD>LongPtr</TD>"),
            std::string::npos);
  EXPECT_TRUE(reports.empty());
}

// In 1258 the two branches may spell a name two ways (khách with á whole, and as a and an acute):
// one name to VB, so an event, an Enum and a Type each have one page and one overview row still.
TEST_F(DocumentationPages, ADeclarationInBothBranchesSpelledTwoWaysIsDocumentedOnce) {
  Open("App/App.vbp");
  // The code page has to be in force before the module's text is read, since it decides that the
  // two byte sequences below spell one name.
  const qvtest::CodePageInForce vietnamese(1258);
  // The literals are split after each hex escape because c is itself a hex digit: written
  // together, the escape would take it in and no longer mean one byte.
  auto component = Module({"Option Explicit", "#If Win64 Then", "Public Event Kh\xE1" "ch(ByVal Text As String)",
                           "Public Enum eKh\xE1" "ch", "  Big = 1", "End Enum", "Public Type tKh\xE1" "ch",
                           "  A As LongPtr", "End Type", "#Else", "Public Event Kha\xEC" "ch(Text As String)",
                           "Public Enum eKha\xEC" "ch", "  Big = 2", "End Enum", "Public Type tKha\xEC" "ch",
                           "  A As Long", "End Type", "#End If"},
                          vbide::vbext_ct_ClassModule);
  component->SetName("clsInput");
  auto& w = Window();
  w.GenerateModuleFiles(*component);
  const std::string overview = ReadFile(Work() / "clsInput Overview.html");
  for (const std::string kind : {"Event", "Enum", "UDT"}) {
    const std::string page = "Module (clsInput) " + kind + " (";
    // Counted by the start of the file name, up to the opening bracket, so the test does not
    // depend on which of the two spellings the page keeps.
    EXPECT_EQ(std::count_if(w.mstrClassFiles.begin(), w.mstrClassFiles.end(),
                            [&](const std::string& file) { return file.starts_with(page); }),
              1) << kind;
    const std::size_t link = overview.find(page);
    ASSERT_NE(link, std::string::npos) << overview;
    EXPECT_EQ(overview.find(page, link + 1), std::string::npos) << kind;
  }
  EXPECT_TRUE(reports.empty());
}

// The page lists the members Auto Enums lists: names, each once, the #If lines that choose between
// them left out.
TEST_F(DocumentationPages, AnEnumPageListsEachMemberOnceAndNoDirective) {
  Open("App/App.vbp");
  // Beta is 2 in the first branch and 3 in the second. The page must show 2, so the first
  // declaration wins here as well.
  auto component = Module({"Option Explicit", "Public Enum eLocal", "  Alpha = 1", "#If Win64 Then", "  Beta = 2",
                            "#Else", "  Beta = 3", "#End If", "End Enum"});
  component->SetName("modEnums");
  Window().GenerateEnums(*component);
  const std::string page = ReadFile(Work() / "Module (modEnums) Enum (eLocal).html");
  EXPECT_NE(page.find("<TD>Alpha</TD><TD>1</TD>"), std::string::npos) << page;
  EXPECT_NE(page.find("<TD>Beta</TD><TD>2</TD>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<TD>Beta</TD><TD>3</TD>"), std::string::npos) << page;
  // The search covers the whole page, so a # in the template's own text, for instance in a colour,
  // would fail it too.
  EXPECT_EQ(page.find("#"), std::string::npos) << page;
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
