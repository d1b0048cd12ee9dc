// The help project of a documentation run: the .hhp and .hhc files beside the pages, and the help
// compiler run on them.
#include <string.h>

#include <chrono>
#include <thread>

#include "core/AutoDocErrorRoute.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/SectionSupport.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/EndingSignals.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/Shell.h"
#include "vbrt/Strings.h"

namespace qv {

using namespace documentor;

namespace {

constexpr std::string_view kModule = "frmAutoDocumentor";
const std::string kCrLf = "\r\n";
const std::string kTab = "\t";
// How long a compile may take before the compiler is stopped.
constexpr auto kCompileTimeOut = std::chrono::minutes(10);

std::string NameLine(const std::string& name) { return "<param name=\"Name\" value=\"" + name + "\">"; }
// The page by its file name, which every HTML Help compiler reads relative to the help project's
// folder, where the pages are.
std::string LocalLine(const std::string& page) { return "<param name=\"Local\" value=\"" + PageFileName(page) + "\">"; }
// A compile that fails: the help file it may have left is not the project's help file.
constexpr vb::ErrNumber kCompileFailed = vb::vbObjectError + 0x201;
// How much of the compiler's report the error window shows: its end, where the failure is told.
constexpr std::size_t kReportShown = 8000;

// Why the compile failed, followed by what the compiler wrote, with Windows line ends for the
// error window.
std::string CompileFailure(const vb::ProgramEnd& end, bool stopped) {
  std::string why;
  if (stopped)
    why = "The help compiler did not finish within ten minutes and was stopped.";
  else if (end.Signal != 0)
    why = "The help compiler was ended by signal " + std::to_string(end.Signal) + " (" + strsignal(end.Signal) + ").";
  else
    why = "The help compiler ended with exit code " + std::to_string(end.ExitCode) + ".";
  std::string report = end.Output;
  if (report.size() > kReportShown) report = "..." + report.substr(report.size() - kReportShown);
  while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
  if (report.empty()) return why;
  std::string text = why + kCrLf;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) text += '\r';
    text += report[i];
  }
  return text;
}

bool IsOverview(const std::string& entry) {
  return entry.size() >= 14 && entry.compare(entry.size() - 14, 14, " Overview.html") == 0;
}

}  // namespace

bool frmAutoDocumentor::GenerateCHMFiles() {
  long erl = 0;
  return GuardRouted(kModule, "GenerateCHMFiles", true, false, ModuleErrorData(nullptr, erl), [&] {
    erl = 1;
    const std::string name = DocumentedProject()->Name();
    CheckVBIdentifier(name);
    erl = 2;
    WriteWorkFile("Styles.css", ReadTemplate("Styles.css"));
    erl = 3;
    std::string hhp = ReadTemplate("CHM.hhp");
    erl = 4;
    // Every page the run wrote, by the name of its file: a compiler that takes only the pages its
    // project lists (and names as they stand) still compiles them all.
    std::string files = "Description.html" + kCrLf + "References.html" + kCrLf + "Stats.html" + kCrLf;
    for (const auto* list : {&mstrFormFiles, &mstrModuleFiles, &mstrClassFiles, &mstrDesignerFiles,
                             &mstrPropertyPageFiles, &mstrUserControlFiles})
      for (const std::string& entry : *list)
        if (!vb::Trim(entry).empty()) files += PageFileName(entry) + kCrLf;
    hhp = Fill(Fill(hhp, "{ProjectName}", name), "{Files}", files);
    // The template may have changed since Generate checked it.
    if (const std::string fault = HelpProjectFault(hhp); !fault.empty()) vb::Raise(vb::vbErrPathFileAccess, {}, fault);
    erl = 5;
    WritePage(name + ".hhp", hhp);
    erl = 6;
    const char* fixed[] = {
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"> ",
        "<HTML>",
        "<HEAD>",
        "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">",
        "<!-- Sitemap 1.0 -->",
        "</HEAD><BODY> ",
        "<OBJECT type=\"text/site properties\">",
        "\t<param name=\"Window Styles\" value=\"0x800025\"> ",
        "\t <param name=\"ImageType\" value=\"Folder\"> ",
        "</OBJECT> ",
        "<UL> ",
        "\t<LI> <OBJECT type=\"text/sitemap\"> ",
    };
    std::string hhc;
    for (const char* line : fixed) hhc += line + kCrLf;
    hhc += "\t\t" + NameLine(name) + kCrLf;
    const char* project[] = {
        "\t\t</OBJECT>",
        "\t<UL> ",
        "\t\t<LI> <OBJECT type=\"text/sitemap\"> ",
        "\t\t\t<param name=\"Name\" value=\"Description\"> ",
        "\t\t\t<param name=\"Local\" value=\"Description.html\"> ",
        "\t\t\t</OBJECT>",
        "\t\t<LI> <OBJECT type=\"text/sitemap\"> ",
        "\t\t\t<param name=\"Name\" value=\"References\"> ",
        "\t\t\t<param name=\"Local\" value=\"References.html\"> ",
        "\t\t\t</OBJECT>",
    };
    for (const char* line : project) hhc += line + kCrLf;
    // With statistics, their entry closes the project's own list and the groups stand beside it.
    if (vb::CDbl(Options::ReadText(KeyStats, "0")) == 1)
      hhc += "\t\t<LI> <OBJECT type=\"text/sitemap\"> " + kCrLf + "\t\t\t<param name=\"Name\" value=\"Stats\"> " +
             kCrLf + "\t\t\t<param name=\"Local\" value=\"Stats.html\"> " + kCrLf + "\t\t\t</OBJECT>" + kCrLf +
             "\t</UL>";
    else
      hhc += kTab;
    erl = 7;
    ProduceHHCComponent(hhc, "Forms", mstrFormFiles);
    ProduceHHCComponent(hhc, "Modules", mstrModuleFiles);
    ProduceHHCComponent(hhc, "Classes", mstrClassFiles);
    ProduceHHCComponent(hhc, "Designers", mstrDesignerFiles);
    ProduceHHCComponent(hhc, "Property Pages", mstrPropertyPageFiles);
    ProduceHHCComponent(hhc, "User Controls", mstrUserControlFiles);
    hhc += kCrLf + "\t</UL>" + kCrLf + "</UL>" + kCrLf + "</BODY></HTML>";
    erl = 8;
    WritePage(name + ".hhc", hhc);
    return true;
  });
}

void frmAutoDocumentor::ProduceHHCComponent(std::string& strHHC, const std::string& strName,
                                            const std::vector<std::string>& list) {
  long erl = 0;
  auto data = [&] {
    return AutoDocErrorData{"", "", std::to_string(erl), "strHHC - " + strHHC + "strName - " + strName};
  };
  GuardRouted(kModule, "ProduceHHCComponent", true, false, data, [&] {
    erl = 1;
    bool any = false;
    for (const std::string& entry : list) any = any || !vb::Trim(entry).empty();
    if (!any) return true;
    auto add = [&](int tabs, const std::string& text) { strHHC += kCrLf + std::string(tabs, '\t') + text; };
    add(1, "<LI> <OBJECT type=\"text/sitemap\">");
    add(2, NameLine(strName));
    add(2, "</OBJECT>");
    add(1, "<UL>");
    int indent = 0;
    erl = 2;
    for (const std::string& entry : list) {
      if (vb::Trim(entry).empty()) continue;
      const bool overview = IsOverview(entry);
      if (overview && indent == 1) add(2, "</UL>");
      if (overview) indent = 0;
      add(2 + indent, "<LI> <OBJECT type=\"text/sitemap\">");
      add(3 + indent, NameLine(overview ? Fill(entry, ".html", "") : GetFriendlyName(entry)));
      add(3 + indent, LocalLine(entry));
      add(3 + indent, "</OBJECT>");
      if (overview) {
        indent = 1;
        add(2, "<UL>");
      }
    }
    if (indent == 1) add(2, "</UL>");
    add(1, "</UL>");
    return true;
  });
}

void frmAutoDocumentor::GenerateCHM() {
  long erl = 0;
  GuardRouted(kModule, "GenerateCHM", true, false, ModuleErrorData(nullptr, erl), [&] {
    erl = 1;
    const std::string program = Options::ReadText(KeyCompilerPath, "");
    if (vb::Trim(program).empty()) {
      vb::MsgBox("You need to setup the location of the HTML Help Compiler (HHC.exe) in options!", vb::vbExclamation);
      return true;
    }
    erl = 2;
    // The program as stored and the project file as its one argument: no command line is built,
    // so blanks in either cannot decide which program runs.
    // It starts in the work folder the run holds, and is handed the project by its name there,
    // the name the run wrote it under: the help project names its compiled file without a folder,
    // which the workshop's compiler takes as the project's folder and a compiler such as chmcmd
    // as its current one; either writes the file where the run looks for it, and neither reads or
    // writes through a link put in the folder's place meanwhile.
    const std::string name = DocumentedProject()->Name();
    const vb::ProgramArgument project(vb::fs::path(PageFileName(name + ".hhp")));
    // The compiler writes its file where the run looks for it, never through a link or into a
    // file of other names left under its name.
    RemoveWorkFileLinks(name + ".chm");
    // What it writes is kept: when it fails, its own report is what tells the user why.
    // Should the session be ended meanwhile (Ctrl+C, SIGTERM), the compile ends with it.
    const long process =
        vb::StartStoppedOnEndingSignal([&] { return StartInWorkFolder({program, project}, vb::vbHide, true); });
    erl = 3;
    // Waits for the compiler's process to end, letting events through twice a second; a compiler
    // that hangs is stopped after ten minutes.
    const auto start = std::chrono::steady_clock::now();
    auto lastEvents = start;
    bool stopped = false;
    while (vb::ProgramRunning(process)) {
      // Stopped, it is given a few seconds to end; one that ignores the request is then ended
      // with everything it started, so that nothing of it outlives the run.
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited > kCompileTimeOut + std::chrono::seconds(5)) {
        vb::KillProgram(process);
        break;
      }
      if (!stopped && waited > kCompileTimeOut) {
        vb::StopProgram(process);
        stopped = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (std::chrono::steady_clock::now() - lastEvents >= std::chrono::milliseconds(500)) {
        lastEvents = std::chrono::steady_clock::now();
        Refresh();
        vb::DoEvents();
      }
    }
    erl = 4;
    // A compiler that fails may leave a partial help file behind: its exit code, or the signal
    // that ended it, decides, and the failure ends the run with the older help file kept.
    const std::optional<vb::ProgramEnd> end = vb::ProgramEnded(process);
    if (stopped || (end && end->Failed()))
      vb::Raise(kCompileFailed, "", CompileFailure(end.value_or(vb::ProgramEnd{}), stopped));
    return true;
  });
}

}  // namespace qv
