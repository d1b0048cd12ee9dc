// The overview page of a component: tables of its procedures, properties, module variables,
// enumerations, types, events and constants, its source code, and the script fragments that open
// the page on the chosen sections and hide the empty ones.
#include <set>
#include <vector>

#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsProperties.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/SectionSupport.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

using namespace documentor;

namespace {

// Error reports name the form, since the section methods below are its members although they are
// defined in this file.
constexpr std::string_view kModule = "frmAutoDocumentor";
const std::string kCrLf = "\r\n";

// A table section's error texts: the component's code, and the page it was given with its flag.
auto SectionData(const vbide::CodeModule* cm, const long& erl, const std::string& page, std::string_view label,
                 const bool& flag) {
  // Evaluated only when an error is reported, so the step number and flag are read as they stand
  // at the failure. They are held by reference, as is the page: all three must outlive the guarded
  // call, which they do as locals or parameters of the calling method.
  return [cm, &erl, &page, label, &flag] {
    return AutoDocErrorData{"", ModuleText(cm), std::to_string(erl),
                            "strTemplate - " + page + std::string(label) + std::string(FlagText(flag))};
  };
}

// How a table section treats its joined rows.
struct TableRules {
  // Turns carriage returns inside the rows into blanks; line feeds stay.
  bool CrToBlank = false;
  // Split at "</TR>" (the last piece dropped), optionally sorted by the linked member's name, and
  // joined again with a line end after each row.
  bool SplitRows = false;
  // Handed to QuickSort_Table, so it matters only with SplitRows set and the sort option on.
  std::string_view SortKind{};
};

// Cuts the named block out of the page and uses its body as the pattern for one row per item. fill
// writes the row and returns true, or returns false to leave the item out. With no rows the block
// simply disappears from the page. The flag is only ever raised here, so callers must clear it
// first.
template <class Items, class FillRow>
std::string TableSection(const std::string& page, std::string_view block, const Items& items, FillRow&& fill,
                         const TableRules& rules, bool& flag) {
  Block cut = CutBlock(page, block, true);
  std::string rows;
  for (const auto& item : items) {
    std::string row;
    // Whatever a refused item left in row is dropped, and it does not count as content for the
    // flag.
    if (!fill(std::string_view(cut.Body), item, row)) continue;
    flag = true;
    rows += row;
  }
  // Must come before the rows are joined again: done afterwards, it would also blank the carriage
  // returns of the line ends added between rows.
  if (rules.CrToBlank)
    for (char& c : rows)
      if (c == '\r') c = ' ';
  // The search is case-sensitive, so the template's rows must close with the end tag in capitals.
  // Text after the last one belongs to no row and is left behind.
  if (rules.SplitRows) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = rows.find("</TR>"); at != std::string::npos; at = rows.find("</TR>", from)) {
      pieces.push_back(rows.substr(from, at - from));
      // Steps over the five characters of the end tag. With rows A and B, each followed by its
      // tag, the tags are found at 1 and 7, the pieces start at 0 and 6, and the search ends from
      // 12.
      from = at + 5;
    }
    // A single row needs no sorting. The bounds are the first and last index: three rows give 0
    // and 2.
    if (Options::ReadText(KeySortTables, "0") == "1" && pieces.size() > 1)
      QuickSort_Table(pieces, 0, static_cast<long>(pieces.size()) - 1, rules.SortKind);
    rows.clear();
    for (const std::string& piece : pieces) rows += piece + kCrLf;
  }
  return cut.Head + rows + cut.Tail;
}

// The section scripts, by section: default-selection key, selection text, hiding text.
struct SectionScript {
  // The option that must read "1" for the section to be open when the page is shown.
  std::string_view DefaultKey;
  // Ends with the closing comment mark; OverviewProcessDefaultSelections puts the matching opening
  // mark in front of it.
  std::string_view Selection;
  // Complete statements, each with its own semicolon, so the texts of several sections can be
  // strung together without a separator.
  std::string_view Hiding;
};
constexpr SectionScript kProcedures{KeyDefaultProcedures, "SetDisplay(objProcedures,objViewProcedures, 'Procedures'); //-->",
                                    "objViewProcedures.className='HideTheLink';TDProcedures.style.display='none';"};
constexpr SectionScript kProperties{KeyDefaultProperties, "SetDisplay(objProperties,objViewProperties, 'Properties'); //-->",
                                    "objViewProperties.className='HideTheLink';TDProperties.style.display='none';"};
constexpr SectionScript kModuleVariables{
    KeyDefaultModuleVariables, "SetDisplay(objModuleVariables,objViewModuleVariables, 'ModuleVariables'); //-->",
    "objViewModuleVariables.className='HideTheLink';TDModuleVariables.style.display='none';"};
constexpr SectionScript kEnums{KeyDefaultEnums, "SetDisplay(objEnums,objViewEnums, 'Enums'); //-->",
                               "objViewEnums.className='HideTheLink';TDEnums.style.display='none';"};
constexpr SectionScript kEvents{KeyDefaultEvents, "SetDisplay(objEvents,objViewEvents, 'Events'); //-->",
                                "objViewEvents.className='HideTheLink';TDEvents.style.display='none';"};
constexpr SectionScript kUDTs{KeyDefaultUDTs, "SetDisplay(objUDTs,objViewUDTs, 'UDTs'); //-->",
                              "objViewUDTs.className='HideTheLink';TDUDTs.style.display='none';"};
constexpr SectionScript kConstants{KeyDefaultConstants, "SetDisplay(objConstants,objViewConstants, 'Constants'); //-->",
                                   "objViewConstants.className='HideTheLink';TDConstants.style.display='none';"};
// The script names use "Code" while the displayed label is "Source Code"; in the other sections
// one word serves for both.
constexpr SectionScript kSourceCode{KeyDefaultSourceCode, "SetDisplay(objCode,objViewCode, 'Source Code'); //-->",
                                    "objViewCode.className='HideTheLink';TDCode.style.display='none';"};

// The member filter shared by the sections that read the Members collection. Scope is looked at
// only when the run is limited to public members. Enumerations and types come from their own
// collections and compare the scope as text instead.
bool Kept(const vbide::Member& m, vbide::vbext_MemberType type, bool onlyPublic) {
  return m.Type() == type && (!onlyPublic || m.Scope() == vbide::vbext_Public);
}

}  // namespace

// Passes one page text through a chain of steps, each returning it with its own section filled in.
// The step methods also report through their flags whether the section has content, and the last
// two steps turn those flags into script. WriteProjectPages must have read the public-only and
// source-code options before this runs, as the steps use them.
void frmAutoDocumentor::GenerateOverview(vbide::VBComponent& component) {
  long erl = 0;
  auto cm = component.CodeModule();
  AutoDocReportWatch watch;  // a page whose making reported an error is not written
  GuardRouted(kModule, "GenerateOverview", true, false, ModuleErrorData(cm.get(), erl), [&] {
    erl = 1;
    // The name goes in while the page is still pure template, before any member names or source
    // text are in it.
    std::string page = FillText(ReadTemplate("Overview.html"), "{ModuleName}", component.Name());
    erl = 2;
    // Each flag is set by its section's step and then read by both script steps, so those two have
    // to follow all the others.
    bool procedures = false, properties = false, sourceCode = false, constants = false, enums = false, udts = false,
         variables = false, events = false;
    // The page is both argument and target. The step reads it through a reference and returns a
    // new string, so the old text stays whole until the assignment and can be handed back
    // unchanged by a step that fails.
    page = OverviewProcessProcedures(component, page, procedures);
    page = OverviewProcessProperties(component, page, properties);
    Refresh();
    page = OverviewProcessSourceCode(component, page, sourceCode);
    page = OverviewProcessConstants(component, page, constants);
    Refresh();
    page = OverviewProcessEnums(component, page, enums);
    page = OverviewProcessUDTs(component, page, udts);
    page = OverviewProcessModuleVariables(component, page, variables);
    page = OverviewProcessEvents(component, page, events);
    // Hides the sections without content, if the option asks for it; the next step opens the
    // chosen ones, and skips empty ones by the same flags.
    page = OverviewProcessRemoveTables(page, procedures, properties, events, enums, udts, constants, sourceCode,
                                       variables);
    page = OverviewProcessDefaultSelections(page, procedures, properties, events, enums, udts, constants, sourceCode,
                                            variables);
    Refresh();
    // The steps swallow their errors and return usable text, so the watch is the only sign that
    // one of them failed. Leaving here also keeps the page out of the file list, so the help
    // project does not name a page that was never written.
    if (watch.Reported()) return false;
    erl = 3;
    // Checked before the name becomes part of a file name.
    CheckVBIdentifier(component.Name());
    // The ending matters: the help contents recognise an overview entry by these last 14
    // characters, " Overview.html", and nest the component's other pages beneath it.
    const std::string pageName = component.Name() + " Overview.html";
    AddFiletoFileList(pageName, component.Type());
    WritePage(pageName, page);
    return true;
  });
}

// A failing step reports once and hands the next step the text it was given, so one bad block
// costs its own section only.

std::string frmAutoDocumentor::OverviewProcessProcedures(vbide::VBComponent& component,
                                                         const std::string& strTemplate, bool& blnProcedures) {
  // Set to 1 on entering the guarded body and to 2 once a row is being filled, so the report tells
  // a failure in the set-up from one in a member.
  long erl = 0;
  // Cleared outside the guard, so the caller gets a defined value even when the section fails
  // before its first row.
  blnProcedures = false;
  auto cm = component.CodeModule();
  return GuardRouted(
      kModule, "OverviewProcessProcedures", true, strTemplate,
      SectionData(cm.get(), erl, strTemplate, " blnProcedures - ", blnProcedures), [&] {
        erl = 1;
        // The declaration section is the top of the module, so this count is also the number of
        // its last line.
        const long declarations = cm->CountOfDeclarationLines();
        return TableSection(
            strTemplate, "Procedures", cm->Members(),
            [&](std::string_view body, const vbide::Member& m, std::string& row) {
              if (!Kept(m, vbide::vbext_mt_Method, mblnOnlyPublicMembers) || m.CodeLocation() <= declarations)
                return false;
              erl = 2;
              // ProcStartLine counts the comments and blank lines above a procedure as part of it,
              // so the line of the declaration itself has to be found before its type and return
              // type can be read from it.
              long line = GetProcedureRealStartLine(*cm, cm->ProcStartLine(m.Name(), vbide::vbext_pk_Proc), true);
              row = FillText(body, "{ProceduresName}", m.Name());
              row = FillText(row, "{ProceduresType}", Find_Procedure_Type(*cm, line, true));
              row = FillText(row, "{ProceduresScope}", GetScopeName(m.Scope()));
              row = FillText(row, "{ProceduresReturn}", Find_Procedure_Return_Type(*cm, line, true));
              row = FillText(row, "{ModuleName}", component.Name());
              return true;
            },
            TableRules{true, true, "Procedure"}, blnProcedures);
      });
}

// Works like the procedures table, with the same public-only and location tests, but finds the
// code by the property's name and adds a column with its declarations.
std::string frmAutoDocumentor::OverviewProcessProperties(vbide::VBComponent& component,
                                                         const std::string& strTemplate, bool& blnProperties) {
  long erl = 0;
  blnProperties = false;
  auto cm = component.CodeModule();
  return GuardRouted(
      kModule, "OverviewProcessProperties", true, strTemplate,
      SectionData(cm.get(), erl, strTemplate, " blnProperties - ", blnProperties), [&] {
        erl = 1;
        const long declarations = cm->CountOfDeclarationLines();
        return TableSection(
            strTemplate, "Properties", cm->Members(),
            [&](std::string_view body, const vbide::Member& m, std::string& row) {
              if (!Kept(m, vbide::vbext_mt_Property, mblnOnlyPublicMembers) || m.CodeLocation() <= declarations)
                return false;
              erl = 2;
              row = FillText(body, "{PropertiesName}", m.Name());
              // The type is read from the line where the property really starts, looked up afresh
              // by name for each member.
              row = FillText(row, "{PropertiesType}", FindPropertiesType(*cm, GetPropertyRealStartLine(*cm, m.Name()), true));
              row = FillText(row, "{PropertiesScope}", GetScopeName(m.Scope()));
              row = FillText(row, "{PropertiesDefinition}", GetPropertyDeclarations(*cm, m.Name(), true));
              row = FillText(row, "{ModuleName}", component.Name());
              return true;
            },
            TableRules{true, true, "Property"}, blnProperties);
      });
}

// Lists the module's variables. No location test is made here, unlike for procedures, properties
// and constants: type and scope alone decide.
std::string frmAutoDocumentor::OverviewProcessModuleVariables(vbide::VBComponent& component,
                                                              const std::string& strTemplate,
                                                              bool& blnModuleVariables) {
  long erl = 0;
  blnModuleVariables = false;
  auto cm = component.CodeModule();
  return GuardRouted(
      kModule, "OverviewProcessModuleVariables", true, strTemplate,
      SectionData(cm.get(), erl, strTemplate, " blnModuleVariables ", blnModuleVariables), [&] {
        erl = 1;
        return TableSection(
            strTemplate, "ModuleVariables", cm->Members(),
            [&](std::string_view body, const vbide::Member& m, std::string& row) {
              if (!Kept(m, vbide::vbext_mt_Variable, mblnOnlyPublicMembers)) return false;
              erl = 2;
              row = FillText(body, "{ModuleVariableName}", m.Name());
              row = FillText(row, "{ModuleVariableType}", GetModuleVariableType(*cm, m, false));
              row = FillText(row, "{ModuleVariableScope}", GetScopeName(m.Scope()));
              row = FillText(row, "{ModuleName}", component.Name());
              return true;
            },
            TableRules{true, true, "Module"}, blnModuleVariables);
      });
}

// Lists the constants of the declaration section, with scope and value taken from the code at each
// constant's own line.
std::string frmAutoDocumentor::OverviewProcessConstants(vbide::VBComponent& component,
                                                        const std::string& strTemplate, bool& blnConstants) {
  long erl = 0;
  blnConstants = false;
  auto cm = component.CodeModule();
  return GuardRouted(
      kModule, "OverviewProcessConstants", true, strTemplate,
      SectionData(cm.get(), erl, strTemplate, " blnConstants - ", blnConstants), [&] {
        erl = 1;
        const long declarations = cm->CountOfDeclarationLines();
        return TableSection(
            strTemplate, "Constants", cm->Members(),
            [&](std::string_view body, const vbide::Member& m, std::string& row) {
              if (!Kept(m, vbide::vbext_mt_Const, mblnOnlyPublicMembers) || m.CodeLocation() > declarations)
                return false;
              erl = 2;
              row = FillText(body, "{ConstantsName}", m.Name());
              // The scope shown comes from the declaration in the code, while the public-only
              // filter above goes by the member's Scope property.
              row = FillText(row, "{ConstantsScope}", GetConstantsScope(*cm, m, m.CodeLocation()));
              row = FillText(row, "{ConstantsValue}", GetConstantsValue(*cm, m, m.CodeLocation()));
              row = FillText(row, "{ModuleName}", component.Name());
              return true;
            },
            TableRules{true, false, {}}, blnConstants);
      });
}

// Lists the events by name alone. Rows are joined just as filled, with no splitting, sorting or
// change of line ends.
std::string frmAutoDocumentor::OverviewProcessEvents(vbide::VBComponent& component, const std::string& strTemplate,
                                                     bool& blnEvents) {
  long erl = 0;
  blnEvents = false;
  auto cm = component.CodeModule();
  return GuardRouted(kModule, "OverviewProcessEvents", true, strTemplate,
                     SectionData(cm.get(), erl, strTemplate, " blnEvents - ", blnEvents), [&] {
                       erl = 1;
                       // One row per event, however many #If branches declare it.
                       std::set<std::string> seen;
                       return TableSection(
                           strTemplate, "Events", cm->Members(),
                           [&](std::string_view body, const vbide::Member& m, std::string& row) {
                             // The filter must come first: a name is remembered only for an event
                             // that passes it, so a method or a filtered-out event of the same
                             // name cannot use it up. For an event declared in two branches, the
                             // first insert succeeds and gives the row; the second finds the key
                             // present and is skipped.
                             if (!Kept(m, vbide::vbext_mt_Event, mblnOnlyPublicMembers) ||
                                 !seen.insert(vb::NameKey(m.Name())).second)
                               return false;
                             row = FillText(FillText(body, "{EventsName}", m.Name()), "{ModuleName}", component.Name());
                             return true;
                           },
                           TableRules{}, blnEvents);
                     });
}

// Lists the enumerations, which are gathered from the code by GetEnums rather than taken from the
// Members collection.
std::string frmAutoDocumentor::OverviewProcessEnums(vbide::VBComponent& component, const std::string& strTemplate,
                                                    bool& blnEnums) {
  long erl = 0;
  blnEnums = false;
  auto cm = component.CodeModule();
  return GuardRouted(kModule, "OverviewProcessEnums", true, strTemplate,
                     SectionData(cm.get(), erl, strTemplate, " blnEnums - ", blnEnums), [&] {
                       erl = 1;
                       auto enums = GetEnums(*cm);
                       // Stands in when GetEnums returns nothing: the loop then runs over an empty
                       // collection, the block is still cut from the page and the flag stays
                       // false.
                       colEnums none;
                       // Set before the table is built, so step 1 in a report means that gathering
                       // the enumerations failed.
                       erl = 2;
                       return TableSection(
                           strTemplate, "Enums", enums ? *enums : none,
                           [&](std::string_view body, const colEnums::Ref& e, std::string& row) {
                             // Scope is text here and must match "Public" exactly, including case.
                             if (mblnOnlyPublicMembers && e->Scope != "Public") return false;
                             row = FillText(body, "{EnumsName}", e->Name);
                             row = FillText(row, "{EnumsScope}", e->Scope);
                             row = FillText(row, "{ModuleName}", component.Name());
                             return true;
                           },
                           TableRules{}, blnEnums);
                     });
}

// The same scheme as for enumerations, with the types that GetUDTs gathers.
std::string frmAutoDocumentor::OverviewProcessUDTs(vbide::VBComponent& component, const std::string& strTemplate,
                                                   bool& blnUDTs) {
  long erl = 0;
  blnUDTs = false;
  auto cm = component.CodeModule();
  return GuardRouted(kModule, "OverviewProcessUDTs", true, strTemplate,
                     SectionData(cm.get(), erl, strTemplate, " blnUDTs - ", blnUDTs), [&] {
                       erl = 1;
                       auto types = GetUDTs(*cm);
                       // An empty collection for a module where GetUDTs returns nothing, so the
                       // block is removed in that case too.
                       colUDTs none;
                       erl = 2;
                       return TableSection(
                           strTemplate, "UDTs", types ? *types : none,
                           [&](std::string_view body, const colUDTs::Ref& t, std::string& row) {
                             if (mblnOnlyPublicMembers && t->Scope != "Public") return false;
                             row = FillText(body, "{UDTsName}", t->Name);
                             row = FillText(row, "{UDTsScope}", t->Scope);
                             row = FillText(row, "{ModuleName}", component.Name());
                             return true;
                           },
                           TableRules{}, blnUDTs);
                     });
}

// Fills a single marker rather than repeating a block. When source code is left out of the run,
// the marker is still replaced, by empty text, and the flag stays false, so the section can be
// hidden like an empty table.
std::string frmAutoDocumentor::OverviewProcessSourceCode(vbide::VBComponent& component,
                                                         const std::string& strTemplate, bool& blnSourceCode) {
  long erl = 0;
  blnSourceCode = false;
  auto cm = component.CodeModule();
  return GuardRouted(kModule, "OverviewProcessSourceCode", true, strTemplate,
                     SectionData(cm.get(), erl, strTemplate, " blnSourceCode - ", blnSourceCode), [&] {
                       erl = 1;
                       const size_t at = strTemplate.find("{SourceCode}");
                       // A template without the marker counts as an error, not as a page without
                       // code: the guard reports it and GenerateOverview then does not write the
                       // page.
                       if (at == std::string::npos) vb::Raise(vb::vbErrInvalidProcedureCall);
                       std::string code;
                       if (mblnIncludeSourceCode) {
                         erl = 2;
                         code = vb::Trim(ModuleText(cm.get()));
                         // Follows the option, not the text: a component with no code at all still
                         // counts as having this section.
                         blnSourceCode = true;
                       }
                       erl = 3;
                       // The marker is 12 characters long, braces included. Found at 200, it makes
                       // the first part run to 211 and the rest start at 212. Only the part ending
                       // in the marker is filled; the remainder is appended untouched.
                       return FillCode(strTemplate.substr(0, at + 12), "{SourceCode}",
                                       ProcessStringForHTMLTags(code, true)) +
                              strTemplate.substr(at + 12);
                     });
}

// Builds the script that hides the sections whose flag is false and puts it at the page's marker.
// It has to run after every section step, since the flags are passed by value.
std::string frmAutoDocumentor::OverviewProcessRemoveTables(const std::string& strTemplate, bool blnProcedures,
                                                           bool blnProperties, bool blnEvents, bool blnEnums,
                                                           bool blnUDTs, bool blnConstants, bool blnSourceCode,
                                                           bool blnModuleVariables) {
  long erl = 0;
  auto data = [&] {
    return AutoDocErrorData{
        "", "", std::to_string(erl),
        "strTemplate - " + strTemplate + "blnProcedures - " + std::string(FlagText(blnProcedures)) + "blnProperties - " +
            std::string(FlagText(blnProperties)) + "blnEvents - " + std::string(FlagText(blnEvents)) + " blnEnums - " + std::string(FlagText(blnEnums)) +
            "blnUDTs - " + std::string(FlagText(blnUDTs)) + "blnConstants - " + std::string(FlagText(blnConstants)) + "blnSourceCode - " +
            std::string(FlagText(blnSourceCode)) + "blnModuleVariables - " + std::string(FlagText(blnModuleVariables))};
  };
  return GuardRouted(kModule, "OverviewProcessRemoveTables", true, strTemplate, data, [&] {
    erl = 1;
    std::string hide;
    // Every value but "0" switches hiding on, and a missing key counts as "0". The sort and
    // default-section options differ: they need exactly "1".
    if (Options::ReadText(KeyRemoveEmptyTables, "0") != "0") {
      const std::pair<bool, const SectionScript*> order[] = {
          {blnProcedures, &kProcedures}, {blnProperties, &kProperties}, {blnEvents, &kEvents},
          {blnEnums, &kEnums},           {blnUDTs, &kUDTs},             {blnConstants, &kConstants},
          {blnSourceCode, &kSourceCode}, {blnModuleVariables, &kModuleVariables}};
      // With only procedures and source code present, the texts of the other six sections are
      // joined, starting with properties.
      for (const auto& [flag, script] : order)
        if (!flag) hide += script->Hiding;
    }
    // Runs even when there is nothing to hide, so that the marker itself does not remain in the
    // page.
    return Fill(strTemplate, "{RemoveTables}", hide);
  });
}

// Builds the script that opens the page on the sections chosen in the options and puts it at its
// own marker, which empty text replaces when none qualifies.
std::string frmAutoDocumentor::OverviewProcessDefaultSelections(const std::string& strTemplate, bool blnProcedures,
                                                                bool blnProperties, bool blnEvents, bool blnEnums,
                                                                bool blnUDTs, bool blnConstants, bool blnSourceCode,
                                                                bool blnModuleVariables) {
  long erl = 0;
  auto data = [&] { return AutoDocErrorData{"", "", std::to_string(erl), "strTemplate - " + strTemplate}; };
  return GuardRouted(kModule, "OverviewProcessDefaultSelections", true, strTemplate, data, [&] {
    erl = 1;
    // The calls run in this order, which differs from the one used for hiding: module variables
    // come third here and last there.
    const std::pair<bool, const SectionScript*> order[] = {
        {blnProcedures, &kProcedures}, {blnProperties, &kProperties}, {blnModuleVariables, &kModuleVariables},
        {blnEnums, &kEnums},           {blnEvents, &kEvents},         {blnUDTs, &kUDTs},
        {blnConstants, &kConstants},   {blnSourceCode, &kSourceCode}};
    std::string select;
    for (const auto& [flag, script] : order)
      if (flag && Options::ReadText(script->DefaultKey, "0") == "1")
        select += "<!--" + kCrLf + std::string(script->Selection);
    return Fill(strTemplate, "{DefaultSelections}", select);
  });
}

}  // namespace qv
