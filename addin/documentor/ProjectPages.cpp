// The project pages of a documentation run: Description, References and Stats.
#include "codemodel/modAutoDocumentor.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/SectionSupport.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "vbrt/runtime/Conversions.h"

namespace qv {

using namespace documentor;

namespace {

// Builds three project-wide pages by reading an HTML template, replacing its {placeholders} with
// values of the documented project and writing the result under the template's own name. The three
// methods do not call each other and share no state, so they can run in any order. Each body runs
// inside GuardRouted, which gets the module name, the method name and error data holding the
// current step. The description and statistics pages also hold an AutoDocReportWatch and are
// dropped if it saw a report, while the references page tolerates unreadable entries and is
// written with gaps.
constexpr std::string_view kModule = "frmAutoDocumentor";

// What the project file says after the first "=" behind the first occurrence of the key, to the
// end of that line; "" when the key is not there.
std::string ProjectFileValue(std::string_view text, std::string_view key) {
  // For "MajorVer=12" followed by a line break, at is 0, eq is 8 and end is 11, so the length is
  // 11 - 8 - 1 = 2 and the result is "12". On a last line without a break, end is npos and the
  // rest of the text is taken.
  size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  size_t eq = text.find('=', at + key.size());
  if (eq == std::string_view::npos) return {};
  size_t end = text.find_first_of("\r\n", eq + 1);
  return std::string(text.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1));
}

// The project file keeps the mode in quotes and ProjectFileValue does not strip them, so the
// comparisons include the quote characters. Any other value, the empty one of a missing key
// included, passes through unchanged.
std::string CompatibilityName(const std::string& value) {
  if (value == "\"0\"") return "No";
  if (value == "\"1\"") return "Project";
  if (value == "\"2\"") return "Binary";
  return value;
}

}  // namespace

void frmAutoDocumentor::GenerateDescription() {
  // Number of the step being run, raised before each stage and handed to the error data; a new
  // stage needs its own number to be told apart.
  long erl = 0;
  AutoDocReportWatch watch;  // a page whose making reported an error is not written
  GuardRouted(kModule, "GenerateDescription", true, false, ModuleErrorData(nullptr, erl), [&] {
    erl = 1;
    std::string page = ReadTemplate("Description.html");
    erl = 2;
    auto project = DocumentedProject();
    page = FillText(page, "{Name}", project->Name());
    page = FillText(page, "{Description}", project->Description());
    page = FillText(page, "{Type}", GetProjectType(project->Type()));
    page = FillText(page, "{HelpFile}", project->HelpFile());
    erl = 3;
    const std::string vbp = GetVBPText(project->FileName());
    erl = 4;
    for (std::string_view key : {"MajorVer", "MinorVer", "RevisionVer", "CompatibleMode"}) {
      const std::string placeholder = "{" + std::string(key) + "}";
      // Skips the search of the project file for a value the template does not show.
      if (page.find(placeholder) == std::string::npos) continue;
      std::string value = ProjectFileValue(vbp, key);
      if (key == "CompatibleMode") value = CompatibilityName(value);
      page = FillText(page, placeholder, value);
    }
    erl = 5;
    // Mode "No" has no compatible file to name, so its placeholder is blanked even if the project
    // file still holds a path. A missing mode gives "", which is not "No", and so takes the lookup
    // branch.
    if (CompatibilityName(ProjectFileValue(vbp, "CompatibleMode")) == "No")
      page = FillText(page, "{CompatibleEXE32}", "");
    else if (page.find("{CompatibleEXE32}") != std::string::npos)
      page = FillText(page, "{CompatibleEXE32}", ProjectFileValue(vbp, "CompatibleEXE32"));
    erl = 6;
    // Must stay after the last fill and before WritePage, so that a report from any earlier step
    // keeps the page from being written.
    if (watch.Reported()) return false;
    WritePage("Description.html", page);
    return true;
  });
}

void frmAutoDocumentor::GenerateReferences() {
  long erl = 0;
  GuardRouted(kModule, "GenerateReferences", true, false, ModuleErrorData(nullptr, erl), [&] {
    erl = 1;
    // The template is split around its References block: Head is written once, Body is repeated
    // for each reference and Tail closes the page. A project without references gives Head
    // directly followed by Tail.
    const Block block = CutBlock(ReadTemplate("References.html"), "References");
    erl = 2;
    auto project = DocumentedProject();
    std::string page = block.Head;
    erl = 3;
    for (const auto& reference : project->References()) {
      // A reference that cannot be read still gets its row, with what could be read.
      std::string name, version, description;
      // Each property has its own Try, so one that fails leaves only its own string empty. Major 2
      // and Minor 8 give "2.8"; if either fails, the assignment never happens and the version
      // stays empty rather than half filled.
      vb::Try([&] { name = reference.Name(); });
      vb::Try([&] { version = std::to_string(reference.Major()) + "." + std::to_string(reference.Minor()); });
      vb::Try([&] { description = reference.Description(); });
      std::string row = FillText(block.Body, "{ReferencesFilename}", name);
      row = FillText(row, "{ReferencesVersion}", version);
      page += FillText(row, "{ReferencesDescription}", description);
    }
    erl = 4;
    page += block.Tail;
    WritePage("References.html", page);
    return true;
  });
}

void frmAutoDocumentor::GenerateStats() {
  long erl = 0;
  AutoDocReportWatch watch;  // a page whose making reported an error is not written
  GuardRouted(kModule, "GenerateStats", true, false, ModuleErrorData(nullptr, erl), [&] {
    erl = 1;
    std::string page = ReadTemplate("Stats.html");
    erl = 2;
    auto project = DocumentedProject();
    StatsCounters c;
    // Counting runs only if the setting equals 1 as a number. Otherwise the page is still made,
    // from the counters as they were constructed.
    if (vb::CDbl(Options::ReadText(KeyStats, "0")) == 1) GetProjectStats(*project, true, c, nullptr);
    erl = 3;
    page = FillText(page, "{ProjectName}", project->Name());
    // Pairs each placeholder with its counter, so a new statistic needs one more row here and the
    // loop below stays as it is.
    const std::pair<std::string_view, long> counts[] = {
        {"{StatsBlankLinesCount}", c.lngBlankLines},
        {"{StatsClassModuleCount}", c.lngClassModuleCount},
        {"{StatsCodeLinesCount}", c.lngCodeLines},
        {"{StatsCommentLinesCount}", c.lngCommentLines},
        {"{StatsConstsCount}", c.lngConstsCount},
        {"{StatsDeclarationLinesCount}", c.lngDeclarationLines},
        {"{StatsEventsCount}", c.lngEventsCount},
        {"{StatsFormCount}", c.lngFormCount},
        {"{StatsModuleVariablesCount}", c.lngModuleVariableCount},
        {"{StatsProceduresCount}", c.lngProcCount},
        {"{StatsPropertiesCount}", c.lngPropsCount},
        {"{StatsStandardModuleCount}", c.lngStandModuleCount},
        {"{StatsUserControlCount}", c.lngUserControlCount},
        {"{StatsPropertyPageCount}", c.lngPropPageCount},
    };
    for (const auto& [placeholder, count] : counts) page = Fill(page, placeholder, std::to_string(count));
    erl = 4;
    if (watch.Reported()) return false;
    WritePage("Stats.html", page);
    return true;
  });
}

}  // namespace qv
