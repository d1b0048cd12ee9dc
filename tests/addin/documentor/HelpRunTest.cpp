// The documentation run around the pages: the help project and contents files, the compiler's
// start, the waits and messages of its failures, and the help file moved beside the project.
#include <functional>

#include "DocumentorTest.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/Templates.h"
#include "support/WriteLimits.h"
#include "vbrt/Clock.h"

namespace qv::test {
namespace {

using namespace documentor;

class DocumentationRun : public DocumentorTest {
 protected:
  // A project of one form and one module, saved.
  void OneFormOneModule() {
    const fs::path folder = Projects() / "One";
    fs::create_directories(folder);
    WriteFile(folder / "One.vbp", "Type=Exe\r\nForm=frmOne.frm\r\nModule=modOne; modOne.bas\r\nName=\"One\"\r\n");
    WriteFile(folder / "frmOne.frm",
              "VERSION 5.00\r\nBegin VB.Form frmOne\r\n   Caption = \"One\"\r\nEnd\r\nAttribute VB_Name = \"frmOne\"\r\n"
              "Option Explicit\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
    WriteFile(folder / "modOne.bas", "Attribute VB_Name = \"modOne\"\r\nOption Explicit\r\nPublic Sub Main()\r\nEnd Sub\r\n");
    Open("One/One.vbp");
  }
  std::string Local(const std::string& page) const { return "<param name=\"Local\" value=\"" + page + "\">"; }
  // A run as Generate starts it, on a window filled for the active project.
  bool Run(frmAutoDocumentor& w) {
    w.mobjFSO = std::make_unique<vb::FileSystemObject>();
    return w.GenerateHelpFile();
  }
};

TEST_F(DocumentationRun, HelpProjectAndContentsOfOneFormAndOneModule) {
  OneFormOneModule();
  auto& w = Window();
  for (const auto& c : vbe.ActiveVBProject()->VBComponents()) w.GenerateModuleFiles(*c);
  ASSERT_TRUE(w.GenerateCHMFiles());
  EXPECT_EQ(ReadFile(Work() / "One.hhp"),
            "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=One.chm\r\nContents file=One.hhc\r\n"
            "Default topic=Description.html\r\nDisplay compile progress=No\r\nLanguage=0x409 English (United States)\r\n"
            "Title=One\r\n\r\n[FILES]\r\nStyles.css\r\nDescription.html\r\nReferences.html\r\nStats.html\r\n"
            "frmOne Overview.html\r\nModule (frmOne) Procedure (Form_Load).html\r\nmodOne Overview.html\r\n"
            "Module (modOne) Procedure (Main).html\r\n");
  const std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"> \r\n<HTML>\r\n<HEAD>\r\n"
      "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">\r\n<!-- Sitemap 1.0 -->\r\n"
      "</HEAD><BODY> \r\n<OBJECT type=\"text/site properties\">\r\n\t<param name=\"Window Styles\" value=\"0x800025\"> \r\n"
      "\t <param name=\"ImageType\" value=\"Folder\"> \r\n</OBJECT> \r\n<UL> \r\n\t<LI> <OBJECT type=\"text/sitemap\"> \r\n"
      "\t\t<param name=\"Name\" value=\"One\">\r\n\t\t</OBJECT>\r\n\t<UL> \r\n\t\t<LI> <OBJECT type=\"text/sitemap\"> \r\n"
      "\t\t\t<param name=\"Name\" value=\"Description\"> \r\n\t\t\t<param name=\"Local\" value=\"Description.html\"> \r\n"
      "\t\t\t</OBJECT>\r\n\t\t<LI> <OBJECT type=\"text/sitemap\"> \r\n\t\t\t<param name=\"Name\" value=\"References\"> \r\n"
      "\t\t\t<param name=\"Local\" value=\"References.html\"> \r\n\t\t\t</OBJECT>\r\n";
  auto group = [&](const std::string& name, const std::string& overview, const std::string& page,
                   const std::string& title) {
    return "\r\n\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" + name +
           "\">\r\n\t\t</OBJECT>\r\n\t<UL>\r\n\t\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t\t<param name=\"Name\" value=\"" +
           overview + "\">\r\n\t\t\t" + Local(overview + ".html") + "\r\n\t\t\t</OBJECT>\r\n\t\t<UL>\r\n" +
           "\t\t\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t\t\t<param name=\"Name\" value=\"" + title + "\">\r\n\t\t\t\t" +
           Local(page) + "\r\n\t\t\t\t</OBJECT>\r\n\t\t</UL>\r\n\t</UL>";
  };
  const std::string groups =
      group("Forms", "frmOne Overview", "Module (frmOne) Procedure (Form_Load).html", " Procedure Form_Load") +
      group("Modules", "modOne Overview", "Module (modOne) Procedure (Main).html", " Procedure Main");
  const std::string tail = "\r\n\t</UL>\r\n</UL>\r\n</BODY></HTML>";
  EXPECT_EQ(ReadFile(Work() / "One.hhc"), head + "\t" + groups + tail);

  Options::WriteText(KeyStats, "1");
  ASSERT_TRUE(w.GenerateCHMFiles());
  EXPECT_EQ(ReadFile(Work() / "One.hhc"),
            head + "\t\t<LI> <OBJECT type=\"text/sitemap\"> \r\n\t\t\t<param name=\"Name\" value=\"Stats\"> \r\n"
                   "\t\t\t<param name=\"Local\" value=\"Stats.html\"> \r\n\t\t\t</OBJECT>\r\n\t</UL>" +
                groups + tail);
}

TEST_F(DocumentationRun, ANeverSavedProjectIsRefusedBeforeAnythingIsWritten) {
  vbe.SetActiveVBProject(vbe.NewProject(vbide::vbext_pt_StandardExe));
  fs::remove_all(Work());
  driver.Button(vb::vbOK);
  EXPECT_FALSE(Run(Window()));
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] Project has not been saved! -> OK"});
  EXPECT_FALSE(fs::exists(Work()));
}

TEST_F(DocumentationRun, NoCompiledFileWaitsThreeTimesAndKeepsTheOldHelpFile) {
  Open("App/App.vbp");
  WriteFile(Projects() / "App" / "SampleOrders.chm", "old help");
  Options::WriteText(KeyCompilerPath, "   ");
  vb::UseVirtualClock(46000.0);
  const long long start = vb::TickCount();
  driver.Button(vb::vbOK).Button(vb::vbOK);
  EXPECT_FALSE(Run(Window()));
  EXPECT_EQ(vb::TickCount() - start, 500 + 1000 + 1500);
  vb::UseSystemClock();
  EXPECT_EQ(Lines("msgbox"),
            (std::vector<std::string>{
                "msgbox [Qorvanette] You need to setup the location of the HTML Help Compiler (HHC.exe) in options! -> OK",
                "msgbox [Qorvanette] Help file was not created! -> OK"}));
  EXPECT_EQ(ReadFile(Projects() / "App" / "SampleOrders.chm"), "old help");
  EXPECT_TRUE(fs::exists(Work() / "SampleOrders.hhp"));  // left for the window's closing to empty
}

TEST_F(DocumentationRun, TheCompilerIsStartedAsOneProgramAndItsHelpFileMovedBesideTheProject) {
  Open("App/App.vbp");
  Options::WriteText(KeyCompilerPath, "C:\\Program Files\\My Tools\\hhc.exe");
  // What the compiler would leave: the run moves it and empties the work folder.
  WriteFile(Work() / "SampleOrders.chm", "new help");
  WriteFile(Projects() / "App" / "SampleOrders.chm", "old help");
  EXPECT_TRUE(Run(Window()));
  ASSERT_EQ(vb::RecordedPrograms().size(), 1u);
  EXPECT_EQ(vb::RecordedPrograms()[0],
            (std::vector<std::string>{"C:\\Program Files\\My Tools\\hhc.exe", "SampleOrders.hhp"}));
  EXPECT_EQ(ReadFile(Projects() / "App" / "SampleOrders.chm"), "new help");
  EXPECT_TRUE(fs::is_empty(Work()));
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

// The work folder swapped for a link to a folder elsewhere after the help project is written and
// before the compiler starts: the compiler works in the folder the run holds, with the project the
// run wrote, and the help file beside the project is the one it compiled; the folder elsewhere,
// holding a help project and a help file of the same names, stays as it was.
TEST_F(DocumentationRun, TheCompilerWorksInTheFolderTheRunHoldsNotThroughALinkPutInItsPlace) {
  Open("App/App.vbp");
  const fs::path outside = Projects() / "outside";
  fs::create_directories(outside);
  WriteFile(outside / "SampleOrders.hhp", "[OPTIONS]\r\nCompiled file=SampleOrders.chm\r\n");
  WriteFile(outside / "SampleOrders.chm", "the user's own");
  const fs::path compiler = Projects() / "compiler.sh";
  WriteFile(compiler, "#!/bin/sh\ngrep -q Description.html \"$1\" && printf compiled > SampleOrders.chm || printf wrong > SampleOrders.chm\n");
  fs::permissions(compiler, fs::perms::owner_all);
  Options::WriteText(KeyCompilerPath, compiler.string());
  vb::RecordPrograms(false);
  const fs::path held = Work().parent_path() / "held";
  std::function<void()> swap = [&] {
    if (!fs::exists(Work() / "SampleOrders.hhp")) {
      driver.Idle(swap);  // until the help project is written
      return;
    }
    fs::rename(Work(), held);
    fs::create_directory_symlink(outside, Work());
  };
  driver.Idle(swap);
  const bool done = Run(Window());
  vb::RecordPrograms(true);
  fs::remove(Work());
  EXPECT_TRUE(done) << (reports.empty() ? "" : reports.back().Error.Description);
  EXPECT_EQ(ReadFile(outside / "SampleOrders.chm"), "the user's own");
  EXPECT_EQ(ReadFile(Projects() / "App" / "SampleOrders.chm"), "compiled");
  fs::remove_all(held);
}

// Another project made active while the window is open: Generate still documents the one the
// window shows, with its ticks.
TEST_F(DocumentationRun, TheProjectTheWindowShowsIsDocumented) {
  OneFormOneModule();
  const std::string one = vbe.ActiveVBProject()->FileName();
  Open("App/App.vbp");
  auto& w = Window();
  vbe.SetActiveVBProject(vbe.VBProjects().AddFromFile(one));
  Options::WriteText(KeyCompilerPath, "hhc.exe");
  WriteFile(Work() / "SampleOrders.chm", "new help");
  EXPECT_TRUE(Run(w));
  ASSERT_EQ(vb::RecordedPrograms().size(), 1u);
  EXPECT_EQ(vb::RecordedPrograms()[0][1], "SampleOrders.hhp");
  EXPECT_EQ(ReadFile(Projects() / "App" / "SampleOrders.chm"), "new help");
  EXPECT_FALSE(fs::exists(Projects() / "One" / "One.chm"));
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(DocumentationRun, AHelpFileThatCannotBeReplacedIsNamedAsPossiblyOpen) {
  Open("App/App.vbp");
  WriteFile(Work() / "SampleOrders.chm", "new help");
  const fs::path old = Projects() / "App" / "SampleOrders.chm";
  WriteFile(old, "old help");
  fs::permissions(old, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  driver.Button(vb::vbOK);
  EXPECT_FALSE(Run(Window()));
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{
                                 "msgbox [Qorvanette] Help file may be open, you need to close it before trying again! -> OK"});
  EXPECT_EQ(ReadFile(old), "old help");
}

// The new help file is copied beside the older one under a temporary name and renamed over it:
// a copy that fails (a full disk, the file-size limit standing in for it) is told as such and
// leaves the older file, and nothing beside it.
TEST_F(DocumentationRun, AHelpFileThatCannotBeCopiedWholeLeavesTheOlderOne) {
  Open("App/App.vbp");
  Options::WriteText(KeyCompilerPath, "hhc.exe");
  WriteFile(Work() / "SampleOrders.chm", std::string(1024 * 1024, 'n'));
  const fs::path old = Projects() / "App" / "SampleOrders.chm";
  WriteFile(old, "old help");
  auto& w = Window();
  driver.Button(vb::vbOK);
  const auto failed = qvtest::ErrorUnderFileSizeLimit(512 * 1024, [&] {
    if (Run(w)) return;
    if (reports.empty()) vb::Raise(vb::vbErrInternal, {}, "failed without a report");
    throw reports.back().Error;
  });
  EXPECT_EQ(failed.Number, vb::vbErrDiskFull);
  EXPECT_EQ(failed.Description, "Disk full: " + old.string());
  EXPECT_EQ(ReadFile(old), "old help");
  for (auto& e : fs::directory_iterator(old.parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".SampleOrders.chm"), std::string::npos) << e.path();
}

// A page the disk has no room for is told as a full disk, naming the page.
TEST_F(DocumentationRun, APageWithoutRoomIsToldAsAFullDisk) {
  const auto failed = qvtest::ErrorUnderFileSizeLimit(4096, [] { WritePage("Big.html", std::string(64 * 1024, 'x')); });
  EXPECT_EQ(failed.Number, vb::vbErrDiskFull);
  EXPECT_EQ(failed.Description, "Disk full: " + (Work() / "Big.html").string());
}

TEST_F(DocumentationRun, AUserControlIsDocumentedInAGroupOfItsOwn) {
  Open("App/App.vbp");
  auto& w = Window();
  for (const auto& c : vbe.ActiveVBProject()->VBComponents())
    if (c->Name() == "ctlBadge") w.GenerateModuleFiles(*c);
  ASSERT_TRUE(w.GenerateCHMFiles());
  const std::string hhc = ReadFile(Work() / "SampleOrders.hhc");
  EXPECT_NE(hhc.find("<param name=\"Name\" value=\"User Controls\">"), std::string::npos);
  EXPECT_NE(hhc.find(Local("ctlBadge Overview.html")), std::string::npos);
}

TEST_F(DocumentationRun, TemplateBlocksAreCheckedAndEachFaultNamesItsBlock) {
  struct Case {
    const char* page;
    const char* text;
    bool required;
    const char* fault;
  };
  const Case cases[] = {
      {"Procedures.html", "<TABLE >{ProcedureParameters}x{/ProcedureParameters}</TABLE>", true, ""},
      {"Procedures.html", "{ProcedureParameters}x", false,
       "The {ProcedureParameters} block of the template 'Procedures.html' has no {/ProcedureParameters}!"},
      {"Enums.html", "{/EnumMembers}x{EnumMembers}", false,
       "The template 'Enums.html' has {/EnumMembers} before its {EnumMembers}!"},
      {"UDTs.html", "x{/UDTMembers}", false, "The template 'UDTs.html' has {/UDTMembers} without its {UDTMembers} block!"},
      {"Events.html", "no block", false, ""},
      {"Events.html", "no block", true, "The template 'Events.html' has no {EventParameters} block!"},
      {"References.html", "{References}", false,
       "The {References} block of the template 'References.html' has no {/References}!"},
      // The overview takes each end after its block.
      {"Overview.html",
       "{/Events}{Procedures}{/Procedures}{Properties}{/Properties}{ModuleVariables}{/ModuleVariables}"
       "{Constants}{/Constants}{Enums}{/Enums}{UDTs}{/UDTs}{Events}",
       false, "The {Events} block of the template 'Overview.html' has no {/Events}!"},
      {"Overview.html",
       "{Procedures}{/Procedures}{Properties}{/Properties}{ModuleVariables}{/ModuleVariables}"
       "{Constants}{/Constants}{Enums}{/Enums}{UDTs}{/UDTs}{Events}{/Events}",
       true, "The template 'Overview.html' has no {SourceCode}!"},
      {"Description.html", "{Name}", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TemplateFault(c.page, c.text, c.required), c.fault) << c.text;
  // Empty tables removed: the parameter block must stand in a table of upper-case tags.
  Options::WriteText(KeyRemoveEmptyTables, "1");
  EXPECT_EQ(TemplateFault("Procedures.html", "<table>{ProcedureParameters}{/ProcedureParameters}</table>", true),
            "The {ProcedureParameters} block of the template 'Procedures.html' is not inside a <TABLE > ... </TABLE>, "
            "which Remove Empty Tables removes!");
  // The shipped templates pass.
  for (std::string_view name : TemplatesWithBlocks())
    EXPECT_EQ(TemplateFault(name, ReadFile(Addin() / "Templates" / std::string(name)), true), "") << name;
}

}  // namespace
}  // namespace qv::test
