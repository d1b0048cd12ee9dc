// The code window's "Pr&oc. Re-Coder" popup and the click handlers of the recoder's commands.
#include "commands/RecoderPopup.h"

#include <array>
#include <string>
#include <vector>

#include "codemodel/modGeneral.h"
#include "commands/CommandBarSteps.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/modConnect.h"
#include "office/CommandBars.h"
#include "vbide/VBE.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

namespace {

// One button of the popup: its caption, face, the option that shows it (none for the Standard
// Errors buttons, which follow their group) read as text or as a Boolean, and its click sink.
struct PopupItem {
  std::string_view Caption;
  std::string_view Face;
  std::string_view Key;
  bool TextReading;
  CommandSink Connect::*Sink;
};

const PopupItem kHeader{"Procedure &Header", "PROCEDUREHEADER", "e271der", true, &Connect::evtCode_ProcedureHeader};
constexpr std::string_view kStandardErrorsKey = "t272ad";
const std::array<PopupItem, 4> kStandardErrors{{
    {"&Show", "SHOWERROR", "", true, &Connect::evtCode_ShowErrorCode},
    {"&Raise", "RAISEERROR", "", true, &Connect::evtCode_RaiseErrorCode},
    {"&Next", "NEXTERROR", "", true, &Connect::evtCode_NextErrorCode},
    {"&Blank", "BLANKERROR", "", true, &Connect::evtCode_BlankErrorCode},
}};
constexpr std::string_view kCustomErrorsKey = "Pcl273oer";
const std::array<CommandSink Connect::*, 12> kCustomSinks{
    &Connect::evtCode_CustomError1,  &Connect::evtCode_CustomError2,  &Connect::evtCode_CustomError3,
    &Connect::evtCode_CustomError4,  &Connect::evtCode_CustomError5,  &Connect::evtCode_CustomError6,
    &Connect::evtCode_CustomError7,  &Connect::evtCode_CustomError8,  &Connect::evtCode_CustomError9,
    &Connect::evtCode_CustomError10, &Connect::evtCode_CustomError11, &Connect::evtCode_CustomError12};
const std::array<PopupItem, 4> kComments{{
    {"&5 Line Comment", "COMMENT5LINEBLOCK", "xdci274t", true, &Connect::evtCode_5LineComment},
    {"&3 Line Comment", "COMMENT3LINEBLOCK", "Re275sdfgnt", true, &Connect::evtCode_3LineComment},
    {"&Comment Block", "COMMENTBLOCK ", "ERPrerg276sdk", true, &Connect::evtCode_CommentBlock},
    {"U&ncomment Block", "UNCOMMENTBLOCK", "Prh277shtyadck", true, &Connect::evtCode_UncommentBlock},
}};
const std::array<PopupItem, 3> kCase{{
    {"&Lower", "LOWERCASE", "RT290Ygs", false, &Connect::evtCode_MakeSelectionLCase},
    {"&Upper", "UPPERCASE", "Prs280erg", false, &Connect::evtCode_MakeSelectionUCase},
    {"&Proper", "PROPERCASE", "fgsdfg350sdfgsfg", false, &Connect::evtCode_MakeSelectionProperCase},
}};
const std::array<PopupItem, 9> kMisc{{
    {"Au&to With", "AUTOWITH", "sergseg349dfvg", false, &Connect::evtCode_Auto_With},
    {"Sort &Lines", "SORTLINES", "rtdhnty370sergkmujs", false, &Connect::evtCode_Sort_Lines},
    {"Add Line &Numbers", "ADDLINENUMBERS", "sregsg745okfioasdfgsdfg", false, &Connect::evtCode_Add_Line_Numbers},
    {"&Remove Line Numbers", "REMOVELINENUMBERS", "ertertwert391ewrtwertwert", false,
     &Connect::evtCode_Remove_Line_Numbers},
    {"&Split Line", "SPLITLINE ", "edfdf392sdfgdfsg", false, &Connect::evtCode_LineSplitter},
    {"&Join Lines", "JOINLINE", "edfdfsdffgdfwwsdg", false, &Connect::evtCode_JoinLines},
    {"Re&verse String", "REVERSESTRING", "ser3567567gsd456fgsdfzg", false, &Connect::evtCode_ReverseString},
    {"&Move Declarations", "MOVEDIMS", "xkusg45336xdfg", false, &Connect::evtCode_MoveDims},
    {"Format Procedure", "FORMATPROCEDURE", "adlskjgasdkjha453sdgsdfgs", false, &Connect::evtCode_FormatProcedure},
}};

// The code window's context menu among the IDE's command bars.
constexpr std::string_view kCodeWindowBar = "15";
// The code-window placement flag of the recoder.
constexpr std::string_view kRecoderCodeWindowFlag = "SCPR75o166";
// The two readings of the options: as text only exactly "False" is off; as a Boolean "False" and
// "0" are, and a value that does not convert fails the build. Missing reads as on.
bool IsOn(std::string_view key, bool textReading) {
  return textReading ? Options::ReadText(key, FlagTrue) != FlagFalse : Options::ReadFlag(key, true);
}

// Builds the popup statement by statement, each numbered for the error report.
class PopupBuilder {
 public:
  explicit PopupBuilder(Connect& connect) : c_(connect) {}

  void Build(bool beginGroup) {
    try {
      BuildAll(beginGroup);
    } catch (const vb::DriverStop&) {
      throw;
    } catch (...) {
      vb::ReportError(vb::CurrentError(std::current_exception()), "Connect",
                      "AddProcRecoderToCodeMenu - Line " + std::to_string(steps_.Line()));
    }
  }

 private:
  template <class Body>
  auto Step(Body&& body) -> decltype(body()) {
    return steps_(std::forward<Body>(body));
  }

  // Every one of the 19 options is read, as one expression of them would be, so a value that does
  // not convert ends the build before anything is added.
  bool AllOff() {
    bool anyOn = false;
    auto read = [&](std::string_view key, bool textReading) {
      anyOn = Step([&] { return IsOn(key, textReading); }) || anyOn;
    };
    read(kHeader.Key, true);
    read(kStandardErrorsKey, true);
    read(kCustomErrorsKey, true);
    for (const auto& item : kComments) read(item.Key, false);
    for (const auto& item : kCase) read(item.Key, false);
    for (const auto& item : kMisc) read(item.Key, false);
    return !anyOn;
  }

  office::CommandBarControlRef SubPopup(std::string_view caption) {
    auto popup = Step([&] { return c_.mcbProcRecoderPopup->CommandBar()->Controls().Add(office::msoControlPopup); });
    Step([&] { popup->Caption(std::string(caption)); });
    return popup;
  }

  // Adds the button at its slot; its own option, read as the item reads it, may hide it.
  office::CommandBarControlRef Button(office::CommandBarControl& parent, std::size_t slot, std::string_view caption,
                                      std::string_view face, std::string_view key, bool textReading,
                                      CommandSink Connect::*sink) {
    auto button = Step([&] { return parent.CommandBar()->Controls().Add(office::msoControlButton); });
    c_.mcbProcRecoderItems[slot] = button;
    (c_.*sink).Control = button;
    sinks_.push_back(sink);
    Step([&] { button->Caption(std::string(caption)); });
    if (!key.empty() && !Step([&] { return IsOn(key, textReading); })) Step([&] { button->Visible(false); });
    PutImageIntoClipboard(std::string(face));
    Step([&] { button->PasteFace(); });
    return button;
  }

  office::CommandBarControlRef Button(office::CommandBarControl& parent, std::size_t slot, const PopupItem& item) {
    return Button(parent, slot, item.Caption, item.Face, item.Key, item.TextReading, item.Sink);
  }

  template <std::size_t N>
  bool AnyOn(const std::array<PopupItem, N>& items, bool textReading) {
    for (const auto& item : items)
      if (Step([&] { return IsOn(item.Key, textReading); })) return true;
    return false;
  }

  void BuildAll(bool beginGroup) {
    if (AllOff()) return;
    auto bar = Step([&] { return c_.VBInstance ? c_.VBInstance->CommandBars()->Find(kCodeWindowBar) : nullptr; });
    if (!bar) return;
    auto& popup = c_.mcbProcRecoderPopup;
    popup = Step([&] { return bar->Controls().Add(office::msoControlPopup); });
    Step([&] { popup->Caption("Pr&oc. Re-Coder"); });
    if (beginGroup) Step([&] { popup->BeginGroup(true); });

    Button(*popup, 1, kHeader);

    auto standard = SubPopup("&Standard Errors");
    std::size_t slot = 2;
    for (const auto& item : kStandardErrors) Button(*standard, slot++, item);
    if (!Step([&] { return IsOn(kStandardErrorsKey, true); })) {
      Step([&] { standard->Visible(false); });
      for (std::size_t i = 2; i <= 5; ++i) Step([&] { c_.mcbProcRecoderItems[i]->Visible(false); });
    }

    // Up to twelve custom handlers: their slots follow the standard ones, the table has room.
    std::vector<std::string> custom = Step([] { return GetCustomErrors(); });
    const std::size_t count = std::min(custom.empty() ? 0 : custom.size() - 1, kCustomSinks.size());
    if (count > 0) {
      auto customPopup = SubPopup("Custo&m Errors");
      for (std::size_t i = 1; i <= count; ++i) {
        auto button = Button(*customPopup, slot++, custom[i], "CUSTOMERROR", "", true, kCustomSinks[i - 1]);
        if (!Step([&] { return IsOn(kCustomErrorsKey, true); })) {
          Step([&] { customPopup->Visible(false); });
          Step([&] { button->Visible(false); });
        }
      }
    }

    auto comments = SubPopup("&Comments");
    for (const auto& item : kComments) Button(*comments, slot++, item);
    if (!AnyOn(kComments, true)) Step([&] { comments->Visible(false); });

    auto selectionCase = SubPopup("S&election Case");
    const bool caseOn = AnyOn(kCase, false);
    Step([&] { selectionCase->Visible(caseOn); });
    for (const auto& item : kCase) Button(*selectionCase, slot++, item);
    ++slot;  // one slot stays empty between the case and the Misc. buttons

    auto misc = SubPopup("M&isc.");
    for (const auto& item : kMisc) Button(*misc, slot++, item);
    if (!AnyOn(kMisc, false)) Step([&] { misc->Visible(false); });

    // Every button exists: now their clicks are bound, in the order they were made.
    for (CommandSink Connect::*sink : sinks_) Step([&] { c_.BindSink(SinkOf(sink)); });
  }

  static SinkRef SinkOf(CommandSink Connect::*sink);

  Connect& c_;
  CommandBarSteps steps_;
  std::vector<CommandSink Connect::*> sinks_;
};

// Every popup item's sink and its handler.
const std::vector<SinkRef>& PopupSinks() {
  static const std::vector<SinkRef> sinks{
#define QV_POPUP_SINK(name) QV_SINK(name),
      QV_RECODER_POPUP_SINKS(QV_POPUP_SINK)
#undef QV_POPUP_SINK
  };
  return sinks;
}

SinkRef PopupBuilder::SinkOf(CommandSink Connect::*sink) {
  for (const SinkRef& ref : PopupSinks())
    if (ref.Sink == sink) return ref;
  vb::Raise(vb::vbErrInvalidProcedureCall);
}

// A recoder command from a click: the IDE reference set, the active pane's selection dispatched.
// Errors are passed over; the dispatcher and the routines report their own.
void DispatchClick(vbide::VBE* vbe, std::string_view key, bool setLauncherReference) {
  vb::Try([&] {
    VBE_Instance = vbe;
    if (setLauncherReference) gobjVBInstance = vbe;
    std::shared_ptr<vbide::CodeModule> cm;
    Get_Name_Of_Current_Procedure(key, -1, "", cm);
  });
}

// The popup's error-handler items first ask whether the procedure holds a handler already.
void GuardedErrorClick(Connect& c, std::string_view key, std::string_view handler) {
  vb::Guard("Connect", handler, [&] {
    if (!c.VBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto pane = c.VBInstance->ActiveCodePane();
    if (!pane || !pane->CodeModule()) vb::Raise(vb::vbErrObjectNotSet);
    auto cm = pane->CodeModule();
    long line = 0, column = 0, endLine = 0, endColumn = 0;
    cm->CodePane()->GetSelection(line, column, endLine, endColumn);
    const auto& exists = Recoder().Handler_Exists;
    if (exists && exists(*cm, line)) return;
    VBE_Instance = c.VBInstance;
    std::shared_ptr<vbide::CodeModule> module;
    Get_Name_Of_Current_Procedure(key, -1, "", module);
  });
}

void CustomErrorClick(int number, office::CommandBarControl& control) {
  vb::Try([&] {
    if (Recoder().CustomErrorClick) Recoder().CustomErrorClick(number, control.Caption());
  });
}

}  // namespace

void AddProcRecoderToCodeMenu(Connect& connect, bool beginGroup) { PopupBuilder(connect).Build(beginGroup); }

void InstallRecoder() {
  auto& services = Services();
  // The tool dispatcher passes the tool key; the command key itself is taken as well.
  services.RecoderCommand = [](vbide::VBE* vbe, std::string_view key) {
    std::string_view commandKey = RecoderCommandKey(key);
    DispatchClick(vbe, commandKey.empty() ? key : commandKey, false);
  };
  services.AutoDeclare = [](vbide::VBE* vbe) {
    vb::Try([&] {
      VBE_Instance = vbe;
      Auto_Declare_Variable();
    });
  };
  services.Put_Current_Procedure_Recoder_Into_IDE = [](Connect& connect, bool& beginGroup) {
    // Only a flag that reads False keeps the popup out; a missing or unreadable one does not.
    bool wanted = true;
    vb::Try([&] { wanted = vb::CBool(Options::ReadText(kRecoderCodeWindowFlag)); });
    if (wanted) vb::Try([&] { AddProcRecoderToCodeMenu(connect, beginGroup); });
  };
}

namespace {
// The host finds the popup as soon as the add-in's library is loaded.
const bool kRecoderInstalled = (InstallRecoder(), true);
}  // namespace

#define QV_POPUP_CLICK(name, key)                                                   \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {            \
    DispatchClick(VBInstance, key, false);                                           \
  }
QV_POPUP_CLICK(evtCode_ProcedureHeader, "CPRProHe80")
QV_POPUP_CLICK(evtCode_3LineComment, "CPRLineComB81")
QV_POPUP_CLICK(evtCode_5LineComment, "CPRLiComBlk82")
QV_POPUP_CLICK(evtCode_CommentBlock, "CPRCoBlo83")
QV_POPUP_CLICK(evtCode_UncommentBlock, "CPRUncBl84")
QV_POPUP_CLICK(evtCode_MakeSelectionUCase, "CPRUCTx85")
QV_POPUP_CLICK(evtCode_MakeSelectionLCase, "CPRLCet86")
QV_POPUP_CLICK(evtCode_MakeSelectionProperCase, "sdfgsdfg355eafgesfg")
QV_POPUP_CLICK(evtCode_LineSplitter, "sdfgsdfgsdfg431sgsdf")
QV_POPUP_CLICK(evtCode_JoinLines, "rdfyilf567cdrtrtf")
QV_POPUP_CLICK(evtCode_ReverseString, "sf4gsd456fgasdf4g")
QV_POPUP_CLICK(evtCode_Auto_With, "sdfg351sfghbyh4")
QV_POPUP_CLICK(evtCode_Sort_Lines, "ewrqwrfdggfdg397gdsfgsfdgsf")
QV_POPUP_CLICK(evtCode_Add_Line_Numbers, "rgweggsdf56gfds")
QV_POPUP_CLICK(evtCode_Remove_Line_Numbers, "sdfgsdfgsdfg430esrgesrgse")
#undef QV_POPUP_CLICK

void Connect::evtCode_MoveDims_Click(office::CommandBarControl&, bool&, bool&) {
  DispatchClick(VBInstance, "dskflgj456sdjfgsdflkjg", true);
}
void Connect::evtCode_FormatProcedure_Click(office::CommandBarControl&, bool&, bool&) {
  DispatchClick(VBInstance, "sdkj5hasa6aa5sdf56asdfasdf", true);
}

#define QV_GUARDED_CLICK(name, key)                                                 \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {            \
    GuardedErrorClick(*this, key, #name "_Click");                                  \
  }
QV_GUARDED_CLICK(evtCode_ShowErrorCode, "CPRShErHaCo76")
QV_GUARDED_CLICK(evtCode_RaiseErrorCode, "CPRRaErHaC77")
QV_GUARDED_CLICK(evtCode_NextErrorCode, "CPRNeErHanC78")
QV_GUARDED_CLICK(evtCode_BlankErrorCode, "CPRBlaErrHaCo79")
#undef QV_GUARDED_CLICK

#define QV_CUSTOM_CLICK(number)                                                             \
  void Connect::evtCode_CustomError##number##_Click(office::CommandBarControl& control, bool&, bool&) { \
    CustomErrorClick(number, control);                                                      \
  }
QV_CUSTOM_CLICK(1) QV_CUSTOM_CLICK(2) QV_CUSTOM_CLICK(3) QV_CUSTOM_CLICK(4) QV_CUSTOM_CLICK(5) QV_CUSTOM_CLICK(6)
QV_CUSTOM_CLICK(7) QV_CUSTOM_CLICK(8) QV_CUSTOM_CLICK(9) QV_CUSTOM_CLICK(10) QV_CUSTOM_CLICK(11) QV_CUSTOM_CLICK(12)
#undef QV_CUSTOM_CLICK

}  // namespace qv
