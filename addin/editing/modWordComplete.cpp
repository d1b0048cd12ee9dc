#include "editing/modWordComplete.h"
#include "editing/frmWordCompleteOptions.h"

#include <algorithm>

#include "builders/ErrorHandlers.h"
#include "codemodel/StandardElements.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/Launchers.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "forms/FlexGrid.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Column.h"
#include "vbrt/text/Text.h"

namespace qv {


namespace {

constexpr const char* kModule = "modWordComplete";
constexpr std::string_view kCursor = "<Cursor Position>";
constexpr std::string_view kUseFormPropertiesKey = WordCompleteUseFormPropertiesKey;

// A step whose invalid-argument failure (a caret column the IDE refuses ...) is passed over.
template <class Body>
void PassOver(Body&& body) {
  vb::IgnoreErrors({vb::vbErrInvalidProcedureCall}, std::forward<Body>(body));
}

std::string ProcedureAt(vbide::CodeModule& cm, long line) {
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  return cm.ProcOfLine(line, kind);
}

// Fills one placeholder: the value is asked for only when the code holds it, so a value that
// cannot be had (no selected component ...) matters only to codes that use it.
template <class Value>
void Fill(std::string& code, std::string_view placeholder, Value&& value) {
  if (code.find(placeholder) == std::string::npos) return;
  PassOver([&] { code = FillElement(code, placeholder, value()); });
}

}  // namespace

const std::vector<std::string>& WordCompleteFormProperties() {
  static const std::vector<std::string> names = vb::Split(
      "Appearance,AutoRedraw,BackColor,BorderStyle,Caption,ClipControls,ControlBox,DrawMode,DrawStyle,DrawWidth,"
      "Enabled,FillColor,FillStyle,Font,FontTransparent,ForeColor,HasDC,Height,HelpContextID,Icon,KeyPreview,Left,"
      "LinkMode,LinkTopic,MaxButton,MDIChild,MinButton,MouseIcon,MousePointer,Moveable,Name,NegotiateMenus,"
      "OLEDropMode,Palette,PaletteMode,Picture,RightToLeft,ScaleHeight,ScaleLeft,ScaleMode,ScaleTop,ScaleWidth,"
      "ShowInTaskbar,StartUpPosition,Tag,Top,Visible,WhatsThisButton,WhatsThisHelp,Width,WindowState",
      ",");
  return names;
}

WordPairs Load_Words(bool blnFillGrid, vb::MSFlexGrid* grdWords) {
  return vb::Guard(kModule, "Load_Words", WordPairs{}, [&] {
    WordPairs pairs = vb::GetAllSettings(gstrAppName, SectionWordComplete).value_or(WordPairs{});
    if (blnFillGrid && grdWords && !pairs.empty()) {
      grdWords->Rows(static_cast<int>(pairs.size()) + 2);
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        grdWords->TextMatrix(static_cast<int>(k) + 1, 0, pairs[k].first);
        grdWords->TextMatrix(static_cast<int>(k) + 1, 1, pairs[k].second);
      }
      grdWords->TextMatrix(grdWords->Rows() - 1, 0, "");
      grdWords->TextMatrix(grdWords->Rows() - 1, 1, "");
      grdWords->Row(grdWords->Rows() - 1);
      grdWords->Col(0);
    }
    return pairs;
  });
}

void Complete_Word() {
  vb::Guard(kModule, "Complete_Word", [&] {
    vbide::VBE& vbe = vb::Obj(gobjVBInstance);
    auto pane = vbe.ActiveCodePane();
    if (!pane || !pane->CodeModule()) {
      vb::MsgBox("You need to open a code window!", vb::vbExclamation);
      return;
    }
    try {
      vbide::CodeModule& cm = *pane->CodeModule();
      long L = 0, endLine = 0;
      vb::Column C, endColumn;
      pane->GetSelection(L, C, endLine, endColumn);
      std::string line;
      PassOver([&] { line = cm.Lines(L, 1); });
      // The text in front of the caret and the character under it: a word the caret stands
      // inside of is no word in front of it.
      const std::string before = vb::RTrim(vb::BeforeColumn(line, C + 1));
      const long P = vb::InStrRev(before, " ");
      const WordPairs pairs = Load_Words(false);
      if (pairs.empty()) return;
      const std::string word = vb::Mid(before, P + 1);
      // The typed text is the word however its letters are spelled, as Search and the name
      // matchers take them: mà typed whole finds ma and a grave.
      const std::string wanted = vb::NameKey(vb::Trim(word));
      auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return vb::NameKey(p.first) == wanted; });
      if (pair == pairs.end()) return;
      std::string code = pair->second;

      Fill(code, "<Project Name>", [&] { return vb::Obj(vbe.ActiveVBProject()).Name(); });
      Fill(code, "<Username>", [] { return GetCurrentUser(); });
      Fill(code, "<Date>", [] { return vb::Format(vb::Now(), setting::DateFormat.Read()); });
      Fill(code, "<Time>", [] { return vb::Format(vb::Now(), "hh:nn"); });
      Fill(code, "<Current Control>", [&] {
        auto selected = vbe.SelectedVBComponent();
        return GetControlNameFromControlEventName(ProcedureAt(vb::Obj(vb::Obj(selected).CodeModule()), L));
      });
      Fill(code, "<Procedure Name>", [&] { return ProcedureAt(cm, L); });
      // A standard module's name constant is written only once the expansion is known to fit.
      bool nameConstant = false;
      Fill(code, "<Module Name>", [&] {
        auto component = cm.Parent();
        if (!component || component->Type() != vbide::vbext_ct_StdModule) return std::string("TypeName(Me)");
        nameConstant = true;
        return std::string("VB_MODULE_NAME");
      });
      if (Options::ReadLong(kUseFormPropertiesKey, 0) != 0) {
        for (const std::string& name : WordCompleteFormProperties()) {
          const std::string placeholder = "<" + name + ">";
          if (code.find(placeholder) == std::string::npos) continue;
          // A component without the property (a module) leaves the placeholder as typed.
          auto selected = vbe.SelectedVBComponent();
          if (!selected) continue;
          vb::Try([&] { code = vb::Replace(code, placeholder, selected->Properties(name).Value); });
        }
      }

      // Where the caret goes: the marker's line and column within the code; a tab in that line
      // counts as four columns.
      long J = 0, M = 0;
      const std::vector<std::string> lines = vb::Split(code, "\r\n");
      if (lines.size() > 1) {
        for (std::size_t j = 0; j < lines.size(); ++j) {
          if (vb::InStr(lines[j], kCursor) == 0) continue;
          J = static_cast<long>(j);
          M = vb::InStr(lines[j], kCursor) + 3 * static_cast<long>(std::count(lines[j].begin(), lines[j].end(), '\t'));
          break;
        }
      } else {
        M = vb::InStr(code, kCursor);
      }
      code = vb::Replace(code, kCursor, "");

      // The word stands in columns P + 1 up to the caret's; what follows it stays.
      const vb::Column wordStart(P + 1);
      const std::string expanded = std::string(vb::BeforeColumn(line, wordStart)) +
                                   vb::Replace(code, "\r\n", "\r\n" + vb::Space(P)) +
                                   std::string(vb::FromColumn(line, wordStart + vb::Len(word)));
      // The expanded lines stay lines VB loads, or nothing is written.
      if (const std::string breach = VbLimitBreach(expanded); !breach.empty())
        return ShowVbLimitRefusal("Word Complete", breach);
      if (nameConstant) {
        const long at = Ensure_VB_Module_Name_Is_Defined(cm);
        if (at != 0 && L >= at) ++L;
      }
      PassOver([&] { cm.ReplaceLine(L, expanded); });
      const vb::Column caret(P + M);
      PassOver([&] { pane->SetSelection(L + J, caret, L + J, caret); });
    } catch (const vb::VbError& e) {
      if (e.Number != vb::vbErrReadOnlyComponent) throw;
      auto selected = vbe.SelectedVBComponent();
      vb::MsgBox(ReadOnlyMessage(selected ? selected->Name() : std::string()), vb::vbExclamation);
    }
  });
}

namespace {

// Word Complete has no window: its launcher completes the word in the connected IDE.
const bool kLauncher = RegisterLauncher("Do_WordComplete", ToolLauncher{.Window = {}, .Instance = {}, .SetUp = [](Launch&) {
                                          Complete_Word();
                                          return SetUpResult::Done;
                                        }, .AfterShow = {}});

}  // namespace

}  // namespace qv
