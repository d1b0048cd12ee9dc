// The Auto Coder's error-handler pass: every Sub and Function without an On Error statement gets
// the chosen kind of handler; the ones that had one can be listed.
#include "builders/ErrorHandlers.h"
#include "builders/frmAutoCoder.h"
#include "builders/frmAutoCoderOptions.h"
#include "codemodel/CodeReader.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// The recoder's command keys of the standard kinds; any other kind names a template.
std::string_view StandardKindKey(std::string_view kind) {
  if (kind == "Show") return ShowErrorCommandKey;
  if (kind == "Raise") return RaiseErrorCommandKey;
  if (kind == "Next") return NextErrorCommandKey;
  if (kind == "Blank") return BlankErrorCommandKey;
  return {};
}

constexpr std::string_view kOneLineReport =
    "These procedures are written on one line, where no error handler fits; they were left as they were:";
constexpr std::string_view kNoRoomReport =
    "These procedures end on a line with code in front of the End, where no error handler fits; they were left "
    "as they were:";

constexpr std::string_view kBranchesReport =
    "These procedures are titled in #If branches where no one error handler serves every build; they were left "
    "as they were:";

}  // namespace

bool frmAutoCoder::Handler_Exists(vbide::CodeModule& cm, long startLine, long count) {
  return vb::Guard(Name(), "Handler_Exists", false, [&] {
    // Any On Error statement counts (GoTo a label, Resume Next, GoTo 0), numbered or not; a
    // commented one does not.
    for (long l = startLine + 1; l <= startLine + count; ++l) {
      const std::string_view line = cm.Line(l);
      if (vb::Trim(Remove_LineNumber_From_Line(line)).starts_with("On Error ")) return true;
      if (EndsProcedure(line)) return false;
    }
    return false;
  });
}

void frmAutoCoder::Process_CodeModule_For_ErrorHandlers(vbide::CodeModule& cm) {
  RunPass("Process_CodeModule_For_ErrorHandlers", [&] {
    const bool noteExisting = setting::NoteExistingHandlers.Read();
    const std::string kind = cboErrors.Text();
    // The module-name constant goes in with the first handler that names the module by it (Show,
    // Raise), never for handlers that do not or when no procedure gets one.
    bool constantEnsured = !cm.Parent() || cm.Parent()->Type() != vbide::vbext_ct_StdModule ||
                           (kind != "Show" && kind != "Raise");
    auto ensureConstant = [&] {
      if (constantEnsured) return;
      constantEnsured = true;
      try {
        Ensure_VB_Module_Name_Is_Defined(cm);
      } catch (const vb::VbError& e) {
        // A read-only module refuses its first change: the person hears it once, and the run
        // ends with nothing changed. So does a module with no place for the constant (error 5):
        // no handler is written that names it, nor any header after.
        if (e.Number == vb::vbErrReadOnlyComponent) vb::MsgBox(ReadOnlyMessage(cm.Name()), vb::vbExclamation);
        if (e.Number == vb::vbErrInvalidProcedureCall) mblnRefused = true;
        throw;
      }
    };
    vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { prgProgress.Min(0); });
    std::string existing, oneLine, noRoom, branches;
    const vbide::Members members = cm.Members();
    for (const vbide::Member& member : members) {
      if (member.Type() != vbide::vbext_mt_Method || member.CodeLocation() <= cm.CountOfDeclarationLines()) continue;
      const std::string& name = member.Name();
      const long start = cm.ProcStartLine(name, vbide::vbext_pk_Proc);
      // A handler needs lines of its own: a procedure written on one line is left as it is and
      // named in the run's report.
      if (Is_One_Line_Procedure(cm, cm.ProcBodyLine(name, vbide::vbext_pk_Proc))) {
        oneLine += name + std::string(vb::vbCrLf);
        continue;
      }
      if (Handler_Exists(cm, start, cm.ProcCountLines(name, vbide::vbext_pk_Proc))) {
        existing += name + std::string(vb::vbCrLf);
        continue;
      }
      // Code in front of the End leaves no room for the handler's closing lines, nor do titles in
      // #If branches that no one handler serves.
      if (const HandlerPlaces place = HandlerPlacesOf(cm, cm.ProcBodyLine(name, vbide::vbext_pk_Proc));
          !place && place.end != 0) {
        (place.branches ? branches : noRoom) += name + std::string(vb::vbCrLf);
        continue;
      }
      ensureConstant();
      const long title = cm.ProcBodyLine(name, vbide::vbext_pk_Proc);
      if (std::string_view key = StandardKindKey(kind); !key.empty()) {
        RunRecoderCommand(key, title, name, mobjCodeModule);
      } else {
        // The template goes into the procedure at the cursor: put the cursor on the title.
        auto pane = VBInstance->ActiveCodePane();
        auto component = VBInstance->SelectedVBComponent();
        if (!pane || !component) vb::Raise(vb::vbErrObjectNotSet);
        pane->SetSelection(title, 1, title, 2);
        if (!CreateCustomErrorHandler(*component, *pane, *pane->CodeModule(), kind)) return;
      }
      Progress(cm.ProcStartLine(name, vbide::vbext_pk_Proc));
    }
    for (const auto& [report, names] : {std::pair{kOneLineReport, &oneLine}, std::pair{kNoRoomReport, &noRoom},
                                         std::pair{kBranchesReport, &branches}})
      if (!names->empty())
        vb::MsgBox(std::string(report) + std::string(vb::vbCrLf) + std::string(vb::vbCrLf) + *names, vb::vbInformation);
    if (noteExisting && !vb::Trim(existing).empty()) {
      vb::MsgBox(existing, vb::vbOKOnly);
      vb::Clipboard().Clear();
      vb::Clipboard().SetText(existing);
    }
  });
}

}  // namespace qv
