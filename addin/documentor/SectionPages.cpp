// The module section pages: one page per procedure, property, module variable, enumeration,
// user-defined type and event of a component, each from its template.
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsProperties.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/SectionSupport.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"

namespace qv {

using namespace documentor;

namespace {

// Turns the members of one component into HTML pages, one page per member, and enters each page in
// the file list together with the component type. Procedures, properties and variables come from
// the code module's member list and are filtered in their own loops. Enumerations, types and
// events come from parsers and share ParsedItemPages, which takes the parser, the filter and the
// page maker as callables. Tables inside a page are filled by helpers that take the partly filled
// page as text and return it with one row per entry. A report seen by the watch ends the running
// generator, and pages it wrote before that stay.
constexpr std::string_view kModule = "frmAutoDocumentor";

// Serves the generators that walk vbide::Member objects. Parsed enumerations and types hold their
// scope as text and are compared with "Public" instead.
bool Public(const vbide::Member& m) { return m.Scope() == vbide::vbext_Public; }

}  // namespace

// Loops over the method members, collects the facts about each from its start line and its text,
// and passes the page through GenerateParametersParameters before writing it.
void frmAutoDocumentor::GenerateProcedures(vbide::VBComponent& component) {
  long erl = 0;
  auto cm = component.CodeModule();
  // A page whose making reported an error is not written, nor are the pages after it.
  AutoDocReportWatch watch;
  GuardRouted(kModule, "GenerateProcedures", true, false, ModuleErrorData(cm.get(), erl), [&] {
    erl = 1;
    // Read once and kept const, so each page starts from unfilled placeholders.
    const std::string pageTemplate = ReadTemplate("Procedures.html");
    const long declarations = cm->CountOfDeclarationLines();
    const long type = component.Type();
    erl = 2;
    for (const vbide::Member& member : cm->Members()) {
      if (member.Type() != vbide::vbext_mt_Method || member.CodeLocation() <= declarations) continue;
      if (mblnOnlyPublicMembers && !Public(member)) continue;
      // A rejected name skips just this member and the loop goes on, unlike a report seen by the
      // watch, which ends it.
      if (!CheckItemName(member.Name(), "GenerateProcedures", cm.get())) continue;
      erl = 3;
      const std::string& name = member.Name();
      // ProcStartLine counts the comments and blank lines above a procedure as part of it, so its
      // result is moved on to the real start. The lookups below all build on this line.
      long line = GetProcedureRealStartLine(*cm, cm->ProcStartLine(name, vbide::vbext_pk_Proc), true);
      const std::string code = GetProcedureText(*cm, name);
      std::string page = FillText(pageTemplate, "{ProcedureName}", name);
      page = FillText(page, "{ProcedureType}", Find_Procedure_Type(*cm, line, true));
      page = FillText(page, "{ProcedureScope}", GetScopeName(member.Scope()));
      page = FillText(page, "{ProcedureReturns}", Find_Procedure_Return_Type(*cm, line, true));
      page = FillText(page, "{ProcedureAuthor}", GetProceduresAuthor(*cm, name, line));
      page = FillText(page, "{ProcedureDate}", GetProceduresDate(*cm, name, line));
      page = FillText(page, "{ProcedureDescription}", GetProceduresDescription(*cm, name, line));
      page = FillText(page, "{ProcedureNote}", GetProceduresNote(*cm, name, line));
      page = FillText(page, "{ProcedureCalledFrom}", GetProceduresCalledFrom(*cm, name, line));
      page = FillText(page, "{ProcedureHistory}", GetProceduresHistory(*cm, name, line));
      // The source text is converted for HTML before it is put in. With source code switched off,
      // an empty string still goes in, so that the placeholder does not show on the page.
      page = FillCode(page, "{ProcedureCode}", mblnIncludeSourceCode ? ProcessStringForHTMLTags(code, true) : std::string());
      erl = 4;
      // Gets the raw procedure text, not the converted one, because the parameters are parsed from
      // it. It runs before the watch check, so a report made in there also stops the page.
      page = GenerateParametersParameters(component, page, name, code);
      if (watch.Reported()) return false;
      const std::string pageName = SectionPageName(component.Name(), "Procedure", name);
      AddFiletoFileList(pageName, type);
      WritePage(pageName, page);
    }
    return true;
  });
}

// Returns the page with its ProcedureParameters block expanded to one row per parameter, or
// without the table around it when there are none and the option asks for that. The fallback
// handed to the guard is an empty string.
std::string frmAutoDocumentor::GenerateParametersParameters(vbide::VBComponent& component,
                                                            const std::string& strTemplate,
                                                            const std::string& strProcName,
                                                            const std::string& strCode) {
  long erl = 0;
  auto cm = component.CodeModule();
  // Adds this call's arguments to the usual module error data. It captures by reference, so erl is
  // read when the error data is built and shows the step reached by then.
  auto data = [&] {
    AutoDocErrorData d = ModuleErrorData(cm.get(), erl)();
    d.Parameters = "strTemplate - " + strTemplate + " strProcName - " + strProcName + " strCode - " + strCode;
    return d;
  };
  return GuardRouted(kModule, "GenerateParametersParameters", true, std::string(), data, [&] {
    erl = 1;
    auto parameters = GetProcedureParameters(strCode);
    erl = 2;
    // A null list and an empty one count alike. Unless the option is "1", the table stays and is
    // expanded with no rows.
    if ((!parameters || parameters->Count() == 0) && Options::ReadText(KeyRemoveEmptyTables, "0") == "1")
      return RemoveEnclosingTable(strTemplate, "ProcedureParameters");
    erl = 3;
    // Stands in for a null list, so ExpandBlock can take a reference either way.
    colParameters none;
    return ExpandBlock(strTemplate, "ProcedureParameters", parameters ? *parameters : none,
                       [](std::string_view body, const colParameters::Ref& p) {
                         std::string row = FillText(body, "{ParametersName}", p->ParameterName);
                         row = FillText(row, "{ParametersType}", p->ParameterType);
                         row = FillText(row, "{ParametersOptional}", p->ParameterOptional);
                         return FillText(row, "{ParametersPassingType}", p->PassingType);
                       });
  });
}

// Works like GenerateProcedures, but asks for most facts by property name, and only the type
// lookup needs the real start line.
void frmAutoDocumentor::GenerateProperties(vbide::VBComponent& component) {
  long erl = 0;
  auto cm = component.CodeModule();
  // A page whose making reported an error is not written, nor are the pages after it.
  AutoDocReportWatch watch;
  GuardRouted(kModule, "GenerateProperties", true, false, ModuleErrorData(cm.get(), erl), [&] {
    erl = 1;
    const std::string pageTemplate = ReadTemplate("Properties.html");
    const long declarations = cm->CountOfDeclarationLines();
    const long type = component.Type();
    erl = 2;
    for (const vbide::Member& member : cm->Members()) {
      if (member.Type() != vbide::vbext_mt_Property || member.CodeLocation() <= declarations) continue;
      if (mblnOnlyPublicMembers && !Public(member)) continue;
      if (!CheckItemName(member.Name(), "GenerateProperties", cm.get())) continue;
      erl = 3;
      const std::string& name = member.Name();
      std::string page = FillText(pageTemplate, "{PropertyName}", name);
      page = FillText(page, "{PropertyType}", FindPropertiesType(*cm, GetPropertyRealStartLine(*cm, name), true));
      page = FillText(page, "{PropertyScope}", GetPropertiesScope(*cm, name, true));
      // The page shows the words True and False, so the flag is spelled out here rather than
      // converted as a number.
      page = FillText(page, "{PropertyUsesErrorHandler}", DoesPropertyUseErrorHandler(*cm, name, true) ? "True" : "False");
      page = FillText(page, "{PropertyDefinition}", GetPropertyDeclarations(*cm, name, true));
      page = FillText(page, "{PropertyDescription}", GetPropertiesDescription(*cm, name, true));
      erl = 4;
      // Checked after the last lookup and before the page is written or listed, so a page with a
      // reported error leaves no entry in the file list.
      if (watch.Reported()) return false;
      const std::string pageName = SectionPageName(component.Name(), "Property", name);
      WritePage(pageName, page);
      AddFiletoFileList(pageName, type);
    }
    return true;
  });
}

// Makes one page per module-level variable, with its name, type and scope.
void frmAutoDocumentor::GenerateModuleVariables(vbide::VBComponent& component) {
  long erl = 0;
  auto cm = component.CodeModule();
  // A page whose making reported an error is not written, nor are the pages after it.
  AutoDocReportWatch watch;
  GuardRouted(kModule, "GenerateModuleVariables", true, false, ModuleErrorData(cm.get(), erl), [&] {
    erl = 1;
    const std::string pageTemplate = ReadTemplate("Module Variables.html");
    const long type = component.Type();
    erl = 2;
    for (const vbide::Member& member : cm->Members()) {
      // There is no test against the declaration lines here: module-level variables are declared
      // in that section, so such a test would drop them.
      if (member.Type() != vbide::vbext_mt_Variable) continue;
      if (mblnOnlyPublicMembers && !Public(member)) continue;
      if (!CheckItemName(member.Name(), "GenerateModuleVariables", cm.get())) continue;
      erl = 3;
      std::string page = FillText(pageTemplate, "{ModuleVariableName}", member.Name());
      page = FillText(page, "{ModuleVariableType}", GetModuleVariableType(*cm, member, false));
      page = FillText(page, "{ModuleVariableScope}", GetScopeName(member.Scope()));
      erl = 4;
      if (watch.Reported()) return false;
      const std::string pageName = SectionPageName(component.Name(), "Module Variable", member.Name());
      WritePage(pageName, page);
      AddFiletoFileList(pageName, type);
    }
    return true;
  });
}

namespace {

// The pages of the items a parser finds (enumerations, types, events): one per item that passes
// the filter, made from a fresh copy of the template by makePage, named by the item's name.
template <class ParseItems, class Keep, class MakePage>
void ParsedItemPages(frmAutoDocumentor& w, vbide::VBComponent& component, std::string_view procedure,
                     std::string_view templateName, std::string_view sectionWord, ParseItems&& parse, Keep&& keep,
                     MakePage&& makePage) {
  long erl = 0;
  auto cm = component.CodeModule();
  // Created once for the whole run, not per item, so the first report ends the run and no later
  // item gets a page.
  AutoDocReportWatch watch;
  // The name passed in is that of the calling generator, so errors and name checks are filed under
  // it and not under this shared helper.
  GuardRouted(kModule, procedure, true, false, ModuleErrorData(cm.get(), erl), [&] {
    erl = 1;
    const std::string pageTemplate = ReadTemplate(templateName);
    const long type = component.Type();
    erl = 2;
    // Parsing happens inside the guard, so a failure in the parser is handled like one in making a
    // page. A null result means there is nothing to write and ends the run normally.
    auto items = parse(*cm);
    if (!items) return true;
    for (const auto& item : *items) {
      // The filter comes first, so CheckItemName is not called for items that would get no page
      // anyway.
      if (!keep(*item) || !CheckItemName(item->Name, procedure, cm.get())) continue;
      erl = 3;
      // The page maker gets the const template and returns a new string, so values of one item
      // cannot leak into the next page.
      const std::string page = makePage(*cm, pageTemplate, *item);
      // The page maker calls helpers with guards of their own, which have an empty string as
      // fallback. This check comes before WritePage so that a page with a reported error is not
      // written.
      if (watch.Reported()) return false;
      erl = 4;
      const std::string pageName = SectionPageName(component.Name(), sectionWord, item->Name);
      WritePage(pageName, page);
      w.AddFiletoFileList(pageName, type);
    }
    return true;
  });
}

}  // namespace

// Supplies the enumeration parser, the scope filter and the page maker to ParsedItemPages. The
// lambdas capture by reference, which is sound because they are used only during this call.
void frmAutoDocumentor::GenerateEnums(vbide::VBComponent& component) {
  ParsedItemPages(
      *this, component, "GenerateEnums", "Enums.html", "Enum", [](vbide::CodeModule& cm) { return GetEnums(cm); },
      [&](const clsEnum& e) { return !mblnOnlyPublicMembers || e.Scope == "Public"; },
      [&](vbide::CodeModule& cm, const std::string& pageTemplate, const clsEnum& e) {
        // Replaces a null member list, so an enumeration without one still gets its page, with no
        // member rows.
        colMembers none;
        // Works from the inside out: the name goes in first, then the scope, and the result is the
        // template whose member block is expanded.
        return GenerateEnumMembers(cm, FillText(FillText(pageTemplate, "{EnumName}", e.Name), "{EnumScope}", e.Scope),
                                   e.Members ? *e.Members : none);
      });
}

// Follows the same path as GenerateEnums, with the type parser and GenerateUDTMembers for the
// field rows.
void frmAutoDocumentor::GenerateUDTs(vbide::VBComponent& component) {
  ParsedItemPages(
      *this, component, "GenerateUDTs", "UDTs.html", "UDT", [](vbide::CodeModule& cm) { return GetUDTs(cm); },
      [&](const clsUDT& t) { return !mblnOnlyPublicMembers || t.Scope == "Public"; },
      [&](vbide::CodeModule& cm, const std::string& pageTemplate, const clsUDT& t) {
        // Used when the type has no member list, so that the helper gets a valid reference.
        colUDTMembers none;
        return GenerateUDTMembers(cm, FillText(FillText(pageTemplate, "{UDTName}", t.Name), "{UDTScope}", t.Scope),
                                  t.UDTMembers ? *t.UDTMembers : none);
      });
}

// Event pages are not filtered: an event is public.
void frmAutoDocumentor::GenerateEvents(vbide::VBComponent& component) {
  ParsedItemPages(
      *this, component, "GenerateEvents", "Events.html", "Event", [](vbide::CodeModule& cm) { return GetEvents(cm); },
      [](const clsEvent&) { return true; },
      [&](vbide::CodeModule& cm, const std::string& pageTemplate, const clsEvent& e) {
        // Used when the event has no parameter list; the page is then made without parameter rows.
        colParameters none;
        return GenerateEventParameters(cm, FillText(pageTemplate, "{EventName}", e.Name), e.Parameters ? *e.Parameters : none);
      });
}

// Repeats the EnumMembers block of the page once per member: two members give two rows, and none
// gives no row. The text outside the block was already filled by the caller.
std::string frmAutoDocumentor::GenerateEnumMembers(vbide::CodeModule& cm, const std::string& strTemplate,
                                                   const colMembers& members) {
  long erl = 0;
  // Has its own guard, so the error data can include the template being expanded as well as the
  // module.
  return GuardRouted(kModule, "GenerateEnumMembers", true, std::string(), TemplateErrorData(&cm, erl, strTemplate), [&] {
    erl = 1;
    return ExpandBlock(strTemplate, "EnumMembers", members, [](std::string_view body, const colMembers::Ref& m) {
      return FillText(FillText(body, "{EnumMembersName}", m->Name), "{EnumMembersValue}", m->MemberValue);
    });
  });
}

// Repeats the UDTMembers block once per field with its name and type, taking the page after the
// type's own name and scope are in.
std::string frmAutoDocumentor::GenerateUDTMembers(vbide::CodeModule& cm, const std::string& strTemplate,
                                                  const colUDTMembers& members) {
  long erl = 0;
  return GuardRouted(kModule, "GenerateUDTMembers", true, std::string(), TemplateErrorData(&cm, erl, strTemplate), [&] {
    erl = 1;
    return ExpandBlock(strTemplate, "UDTMembers", members, [](std::string_view body, const colUDTMembers::Ref& m) {
      return FillText(FillText(body, "{UDTMembersName}", m->Name), "{UDTMembersType}", m->MemberType);
    });
  });
}

// Repeats the EventParameters block once per parameter. It has its own placeholder names, so the
// rows of GenerateParametersParameters cannot be reused here.
std::string frmAutoDocumentor::GenerateEventParameters(vbide::CodeModule& cm, const std::string& strTemplate,
                                                       const colParameters& parameters) {
  long erl = 0;
  return GuardRouted(
      kModule, "GenerateEventParameters", true, std::string(), TemplateErrorData(&cm, erl, strTemplate), [&] {
        erl = 1;
        return ExpandBlock(strTemplate, "EventParameters", parameters,
                           [](std::string_view body, const colParameters::Ref& p) {
                             // A row has no optional column, unlike that of a procedure, because
                             // VB events cannot declare Optional parameters.
                             std::string row = FillText(body, "{EventParametersName}", p->ParameterName);
                             row = FillText(row, "{EventParametersType}", p->ParameterType);
                             return FillText(row, "{EventParametersPassingType}", p->PassingType);
                           });
      });
}

}  // namespace qv
