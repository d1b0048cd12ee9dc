#include <algorithm>
#include <functional>
#include <optional>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/MemberBinding.h"
#include "codemodel/StandardElements.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/ControlCoderStore.h"
#include "commands/IdeEventHooks.h"
#include "commands/IdeCommands.h"
#include "core/modGeneralEnvironment.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/ObjectRef.h"
#include "vbrt/Strings.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "Connect";

// A stored flag as VB's Boolean of the text; a text that is none leaves the flag as it was.
void ReadFlagInto(bool& flag, const std::string& text) { vb::Try([&] { flag = vb::CBool(text); }); }

// The code module of the form that holds the control.
vbide::CodeModule& ModuleOf(const vbide::VBControl& control) { return vb::Obj(ComponentOf(control).CodeModule()); }

std::string FillTemplate(std::string code, std::string_view controlName, const std::string& projectName,
                         bool projectPass) {
  code = FillElement(code, "<Username>", GetCurrentUser());
  code = vb::Replace(code, "<Date>", vb::Format(vb::Now(), "dd mmm yyyy"));
  code = vb::Replace(code, "<Time>", vb::Format(vb::Now(), "hh:nn"));
  code = vb::Replace(code, "<Project Name>", projectName);
  if (projectPass) code = vb::Replace(code, "<Module Name>", "TypeName(Me)");
  return vb::Replace(code, "<Control Name>", std::string(controlName));
}

// One walk over a control type's templates, four values an event. The project's own templates
// may ask before each event; those of "Any Project" never do.
void CreateTemplateEvents(vbide::VBControl& control, vbide::CodeModule& module, const std::string& projectName,
                          const StoredValues& values, bool projectPass) {
  const std::string controlName = control.Name();
  bool header = false, confirm = false;
  std::string handlerKind;
  for (std::size_t i = 0; i < values.size(); i += 4) {
    const std::string& entry = values[i].first;
    std::string code;
    vb::Try([&] { code = FillTemplate(values[i].second, controlName, projectName, projectPass); });
    if (i + 1 < values.size()) ReadFlagInto(header, values[i + 1].second);
    if (i + 2 < values.size()) handlerKind = values[i + 2].second;
    if (i + 3 < values.size()) ReadFlagInto(confirm, values[i + 3].second);
    if (entry.find('_') != std::string::npos) continue;
    // A further element of a control array shares the procedures of the first: nothing to ask,
    // nothing to write.
    if (HasProcedureNamed(module, controlName + "_" + entry.substr(0, entry.find('(')))) continue;
    if (projectPass && confirm &&
        vb::MsgBox("Create event code for " + controlName + "_" + entry + "?", vb::vbYesNo + vb::vbQuestion) == vb::vbNo)
      continue;
    vb::Try([&] { CreateControlEvent(control, module, entry, code, header, handlerKind); });
  }
}

// Whether another control of the designer bears the name, in any letter case: a further element
// of the same control array, whose code the name still serves.
bool NameStillInUse(vbide::VBControl& control, std::string_view name) {
  auto* form = control.Parent();
  if (!form) return false;
  for (const auto& other : form->VBControls())
    if (other.get() != &control && vb::IEquals(other->Name(), name)) return true;
  return false;
}

}  // namespace

void evtControlCoderHook_ItemAdded(Connect&, vbide::VBControl& control) {
  vbide::CodeModule* module = nullptr;
  std::string project, progID;
  vb::Try([&] { module = &ModuleOf(control); });
  vb::Try([&] { project = vb::Obj(ComponentOf(control).Project()).Name(); });
  vb::Try([&] { progID = control.ProgID(); });
  if (!module) return;
  bool found = false;
  vb::Try([&] {
    if (project.empty() || !ControlCoderHasType(project, progID)) return;
    found = true;
    CreateTemplateEvents(control, *module, project, ReadControlCoderValues(project, progID), true);
  });
  if (found) return;
  vb::Try([&] {
    if (ControlCoderHasType(AnyProject, progID))
      CreateTemplateEvents(control, *module, project, ReadControlCoderValues(AnyProject, progID), false);
  });
}

void evtControlCoderHook_ItemRemoved(Connect&, vbide::VBControl& control) {
  vb::Guard(kModule, "evtControlCoderHook_ItemRemoved", [&] {
    if (!setting::DeleteCodeWithControl.Read()) return;
    vbide::CodeModule& module = ModuleOf(control);
    const std::string name = control.Name();
    const std::vector<std::string> procedures = ControlEventNames(control.ProgID()).ProceduresIn(module, name);
    if (procedures.empty()) return;
    // One element of a control array goes: the others still use the procedures.
    if (NameStillInUse(control, name)) return;
    if (setting::ConfirmDeleteCode.Read()) {
      if (control.ClassName() == "Menu") return;
      if (vb::MsgBox("Remove the event procedures of control " + name + "?", vb::vbYesNo + vb::vbExclamation,
                     "Delete Event Code") == vb::vbNo)
        return;
    }
    // Every copy of each, the last lines first so that the lines still to go keep their place.
    const CodeReading reading(module);
    std::vector<std::pair<long, long>> spans;
    for (const auto& procedure : procedures)
      for (const auto& span : reading.LinesOf(procedure, vbide::vbext_pk_Proc)) spans.push_back(span);
    std::sort(spans.begin(), spans.end(), std::greater<>());
    for (auto [first, last] : spans) module.DeleteLines(first, last - first + 1);
  });
}

void evtControlCoderHook_ItemRenamed(Connect&, vbide::VBControl& control, const std::string& oldName) {
  vb::Guard(kModule, "evtControlCoderHook_ItemRenamed", [&] {
    if (setting::RenameControlInCode.Read() == 0) return;
    // One element of a control array takes a name of its own: the others keep the old name, and
    // with it the array's event procedures and every use of it.
    if (NameStillInUse(control, oldName)) return;
    vbide::VBComponent& form = ComponentOf(control);
    RenameControlInCode(vb::Obj(form.Project()), form.Name(), oldName, control.Name(),
                        ControlEventNames(control.ProgID()));
  });
}

std::string RenameControlInLine(std::string_view line, bool inOwnModule, std::string_view formName,
                                std::string_view oldName, std::string_view newName, const ControlEventNames& events,
                                const ControlNameContext& context) {
  std::string out;
  bool changed = false;
  bool inString = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') inString = !inString;
    if (inString || !vb::IsNameChar(c) || (i > 0 && vb::IsNameChar(line[i - 1]))) {
      out += c;
      ++i;
      continue;
    }
    // A whole name starts here.
    std::size_t end = i;
    end = vb::NameEnd(line, end);
    std::string_view name = line.substr(i, end - i);
    // VB names compare without regard to case: Txt_Change and TXT.Text are txt's too.
    const bool whole = vb::IEquals(name, oldName);
    const bool beforeUnderscore = events.IsEventProcedure(name, oldName);
    bool rename = false;
    if (whole || beforeUnderscore) {
      // "Form1!txt" names the control as "Form1.txt" does.
      const bool dotted = i > 0 && (line[i - 1] == '.' || line[i - 1] == '!');
      std::string qualifier;
      if (dotted) {
        const std::string_view object = ObjectBeforeMember(line, i - 1);
        if (object.empty() && context.WithObject) qualifier = context.WithObject(i);
        else qualifier = object;
      }
      rename = (inOwnModule && (!dotted || vb::IEquals(qualifier, "Me") || beforeUnderscore)) ||
               (dotted && (vb::IEquals(qualifier, formName) ||
                           (context.DeclaredAsTheForm && context.DeclaredAsTheForm(qualifier))));
      if (rename && whole && !dotted && context.OtherDeclaration && context.OtherDeclaration(i)) rename = false;
    }
    if (rename) {
      // The line may spell the old name with other bytes than the designer (khách whole, or a and
      // an acute): what follows it starts where the line's spelling ends.
      out.append(newName).append(name.substr(vb::IPrefixEnd(name, oldName)));
      changed = true;
    } else {
      out.append(name);
    }
    i = end;
  }
  return changed ? out : std::string(line);
}

long RenameControlInCode(vbide::VBProject& project, std::string_view formName, std::string_view oldName,
                         std::string_view newName, const ControlEventNames& events) {
  long rewritten = 0;
  if (oldName.empty() || oldName == newName) return 0;
  // Most lines do not hold the name in any letter case: they are passed over at a glance, by its
  // bytes. A name of the page's own letters may be written with other bytes (another spelling of a
  // letter, a full-width letter in another case), so each line is read whole for it.
  const bool glance = !vb::HasHighBytes(oldName);
  const auto lower = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(vb::LowerChar(c))); };
  const auto same = [](char a, char b) { return vb::LowerChar(a) == vb::LowerChar(b); };
  const std::boyer_moore_horspool_searcher mentions(oldName.begin(), oldName.end(), lower, same);
  for (const auto& component : project.VBComponents()) {
    if (!SuitableComponentWithCode(component->Type())) continue;
    auto module = component->CodeModule();
    if (!module) continue;
    const bool own = vb::IEquals(component->Name(), formName);
    const long count = module->CountOfLines();
    // What the module's names bind to, read once the module mentions the name at all.
    std::optional<WithBlocks> with;
    std::optional<ModuleDeclarations> declarations;
    long n = 0;
    const ControlNameContext context{
        [&](std::size_t column) { return with->ObjectAt(n, static_cast<long>(column) + 1).value_or(""); },
        [&](std::size_t column) {
          for (const Declared& d : declarations->Module())
            if ((d.kind == DeclKind::TypeMember || d.kind == DeclKind::EnumMember) && d.line == n && d.column == column)
              return true;
          const ProcedureDeclarations* procedure = declarations->ProcedureAt(n);
          return procedure && procedure->Find(oldName) != nullptr;
        },
        [&](std::string_view object) {
          const Declared* d = declarations->Find(object, n);
          if (!d) return false;
          // A type may be written with its project's name: P.frmMain.
          const std::string_view type = d->type;
          const std::size_t dot = type.rfind('.');
          return vb::IEquals(dot == std::string_view::npos ? type : type.substr(dot + 1), formName);
        }};
    for (n = 1; n <= count; ++n) {
      const std::string_view line = module->Line(n);
      if (glance && std::search(line.begin(), line.end(), mentions) == line.end()) continue;
      if (!with) {
        with.emplace(*module);
        declarations.emplace(*module);
      }
      std::string renamed = RenameControlInLine(line, own, formName, oldName, newName, events, context);
      if (renamed == line) continue;
      module->ReplaceLine(n, renamed);
      ++rewritten;
    }
  }
  return rewritten;
}

void BindControlCoderHook(Connect& connect, vbide::VBE& vbe) {
  auto& events = vbe.Events().VBControlsEvents(nullptr, nullptr);
  connect.evtControlCoderHook.Release();
  connect.evtControlCoderHook.Connect(
      events.ItemAdded, [&connect](const vbide::VBControlRef& control) { evtControlCoderHook_ItemAdded(connect, *control); });
  connect.evtControlCoderHook.Connect(events.ItemRemoved, [&connect](const vbide::VBControlRef& control) {
    evtControlCoderHook_ItemRemoved(connect, *control);
  });
  connect.evtControlCoderHook.Connect(events.ItemRenamed,
                                      [&connect](const vbide::VBControlRef& control, const std::string& oldName, long) {
                                        evtControlCoderHook_ItemRenamed(connect, *control, oldName);
                                      });
}

}  // namespace qv
