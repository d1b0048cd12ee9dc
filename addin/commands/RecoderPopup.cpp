// The code window's "Pr&oc. Re-Coder" popup and the click handlers of the recoder's commands.
#include "commands/RecoderPopup.h"

#include <functional>
#include <string>
#include <vector>

#include "codemodel/modGeneralCode.h"
#include "commands/CommandBarSteps.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "office/CommandBars.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

// The sinks of the user's custom error handlers' items, one a place; the recoder commands' items
// take theirs from their rows (Connect::RecoderSink).
#define QV_CUSTOM_ERROR_SINK(name) QV_SINK(name),
const SinkRef kCustomSinks[] = {QV_CUSTOM_ERROR_SINKS(QV_CUSTOM_ERROR_SINK)};
#undef QV_CUSTOM_ERROR_SINK

// The code window's context menu among the IDE's command bars.
constexpr std::string_view kCodeWindowBar = "15";
// The two readings of the options: as text only exactly "False" is off; as a Boolean "False" and
// "0" are, and a value that does not convert fails the build. Missing reads as on.
bool IsOn(std::string_view key, bool textReading) {
  return textReading ? Options::ReadText(key, FlagTrue) != FlagFalse : Options::ReadFlag(key, true);
}

// A recoder command from a click: the active pane's selection dispatched. Errors are passed over;
// the dispatcher and the routines report their own.
void DispatchClick(std::string_view key) {
  vb::Try([&] {
    std::shared_ptr<vbide::CodeModule> cm;
    RunRecoderCommand(key, -1, "", cm);
  });
}

// The popup's error-handler items first ask whether the procedure holds a handler already.
void GuardedErrorClick(Connect& c, std::string_view key, std::string_view handler) {
  vb::Guard("Connect", handler, [&] {
    if (!c.VBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto pane = c.VBInstance->ActiveCodePane();
    if (!pane || !pane->CodeModule()) vb::Raise(vb::vbErrObjectNotSet);
    auto cm = pane->CodeModule();
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    cm->CodePane()->GetSelection(line, column, endLine, endColumn);
    const auto& exists = Recoder().Handler_Exists;
    if (exists && exists(*cm, line)) return;
    std::shared_ptr<vbide::CodeModule> module;
    RunRecoderCommand(key, -1, "", module);
  });
}

// A recoder command's item: the command of its row on the active pane. The Standard Errors items
// first ask whether the procedure holds a handler already, and report a failure under the name
// of their click handler.
ClickFunction ItemClick(Connect& c, const ToolRow& tool) {
  const std::string_view key = RecoderCommandKey(tool.Key);
  if (tool.Recoder.Group == RecoderGroup::StandardErrors)
    return [&c, key, handler = tool.Recoder.Handler](office::CommandBarControl&, bool&, bool&) {
      GuardedErrorClick(c, key, handler);
    };
  return [key](office::CommandBarControl&, bool&, bool&) { DispatchClick(key); };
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

  // Every option is read, in the Proc. Recoder page's order, as one expression of them would be, so
  // a value that does not convert ends the build before anything is added.
  bool AllOff() {
    bool anyOn = false;
    auto read = [&](std::string_view key, bool textReading) {
      anyOn = Step([&] { return IsOn(key, textReading); }) || anyOn;
    };
    for (const RecoderGroupRow& group : RecoderGroups()) {
      if (!group.Option.Key.empty()) {
        read(group.Option.Key, group.AllOffTextReading);
        continue;
      }
      for (const ToolRow* tool : RecoderItemsOf(group.Group))
        if (!tool->Recoder.Option.Key.empty()) read(tool->Recoder.Option.Key, group.AllOffTextReading);
    }
    return !anyOn;
  }

  office::CommandBarControlRef SubPopup(std::string_view caption) {
    auto popup = Step([&] { return c_.mcbProcRecoderPopup->CommandBar()->Controls().Add(office::msoControlPopup); });
    Step([&] { popup->Caption(std::string(caption)); });
    return popup;
  }

  // Adds the button at its slot, kept in its sink; its own option, read as the item reads it, may
  // hide it. Its Tag names the Proc. Recoder page's row that shows it.
  office::CommandBarControlRef Button(office::CommandBarControl& parent, std::size_t slot, std::string_view caption,
                                      std::string_view face, std::string_view key, bool textReading,
                                      CommandSink& sink, std::string_view pageRow) {
    auto button = Step([&] { return parent.CommandBar()->Controls().Add(office::msoControlButton); });
    button->Tag(std::string(pageRow));
    c_.mcbProcRecoderItems[slot] = button;
    sink.Control = button;
    Step([&] { button->Caption(std::string(caption)); });
    if (!key.empty() && !Step([&] { return IsOn(key, textReading); })) Step([&] { button->Visible(false); });
    PutImageIntoClipboard(std::string(face));
    Step([&] { button->PasteFace(); });
    return button;
  }

  // A recoder command's button, as its tool row describes it; a click runs the row's command.
  void Button(office::CommandBarControl& parent, std::size_t slot, const ToolRow& tool, bool textReading) {
    CommandSink& sink = c_.RecoderSink(tool);
    Button(parent, slot, tool.Recoder.Caption, tool.Face, tool.Recoder.Option.Key, textReading, sink,
           RecoderOptionOf(tool).RowText);
    binds_.push_back([this, &sink, &tool] { c_.BindSink(sink, ItemClick(c_, tool)); });
  }

  // A group's buttons from the next slot on.
  void Buttons(office::CommandBarControl& parent, const std::vector<const ToolRow*>& items, const RecoderGroupRow& group) {
    for (const ToolRow* tool : items) Button(parent, slot_++, *tool, group.TextReading);
  }

  bool AnyOn(const std::vector<const ToolRow*>& items, const RecoderGroupRow& group) {
    for (const ToolRow* tool : items)
      if (Step([&] { return IsOn(tool->Recoder.Option.Key, group.TextReading); })) return true;
    return false;
  }

  void BuildAll(bool beginGroup) {
    using G = RecoderGroup;
    const RecoderGroupRow &top = RecoderGroupOf(G::Popup), &standardErrors = RecoderGroupOf(G::StandardErrors),
                          &customErrors = RecoderGroupOf(G::CustomErrors), &commentsGroup = RecoderGroupOf(G::Comments),
                          &caseGroup = RecoderGroupOf(G::SelectionCase), &miscGroup = RecoderGroupOf(G::Misc);
    const auto topItems = RecoderItemsOf(G::Popup), standardItems = RecoderItemsOf(G::StandardErrors),
               commentItems = RecoderItemsOf(G::Comments), caseItems = RecoderItemsOf(G::SelectionCase),
               miscItems = RecoderItemsOf(G::Misc);
    // Slot 0 stays empty, as do the custom handlers' slots the user has no handler for and one slot
    // between the case and the Misc. buttons.
    const std::size_t slots = 1 + topItems.size() + standardItems.size() + std::size(kCustomSinks) +
                              commentItems.size() + caseItems.size() + 1 + miscItems.size();
    if (c_.mcbProcRecoderItems.size() < slots) c_.mcbProcRecoderItems.resize(slots);

    if (AllOff()) return;
    auto bar = Step([&] { return c_.VBInstance ? c_.VBInstance->CommandBars()->Find(kCodeWindowBar) : nullptr; });
    if (!bar) return;
    auto& popup = c_.mcbProcRecoderPopup;
    popup = Step([&] { return bar->Controls().Add(office::msoControlPopup); });
    Step([&] { popup->Caption("Pr&oc. Re-Coder"); });
    if (beginGroup) Step([&] { popup->BeginGroup(true); });

    slot_ = 1;
    Buttons(*popup, topItems, top);

    // The Standard Errors buttons follow their group's option alone.
    auto standard = SubPopup(standardErrors.Caption);
    const std::size_t firstStandard = slot_;
    Buttons(*standard, standardItems, standardErrors);
    if (!Step([&] { return IsOn(standardErrors.Option.Key, standardErrors.TextReading); })) {
      Step([&] { standard->Visible(false); });
      for (std::size_t i = firstStandard; i < slot_; ++i) Step([&] { c_.mcbProcRecoderItems[i]->Visible(false); });
    }

    // Up to twelve custom handlers: their slots follow the standard ones, the table has room.
    std::vector<std::string> custom = Step([] { return GetCustomErrors(); });
    const std::size_t count = std::min(custom.empty() ? 0 : custom.size() - 1, std::size(kCustomSinks));
    if (count > 0) {
      auto customPopup = SubPopup(customErrors.Caption);
      for (std::size_t i = 1; i <= count; ++i) {
        const SinkRef& sink = kCustomSinks[i - 1];
        auto button = Button(*customPopup, slot_++, custom[i], "CUSTOMERROR", "", true, c_.*sink.Sink,
                             customErrors.Option.RowText);
        binds_.push_back([this, &sink] { c_.BindSink(sink); });
        if (!Step([&] { return IsOn(customErrors.Option.Key, customErrors.TextReading); })) {
          Step([&] { customPopup->Visible(false); });
          Step([&] { button->Visible(false); });
        }
      }
    }

    auto comments = SubPopup(commentsGroup.Caption);
    Buttons(*comments, commentItems, commentsGroup);
    if (!AnyOn(commentItems, commentsGroup)) Step([&] { comments->Visible(false); });

    auto selectionCase = SubPopup(caseGroup.Caption);
    const bool caseOn = AnyOn(caseItems, caseGroup);
    Step([&] { selectionCase->Visible(caseOn); });
    Buttons(*selectionCase, caseItems, caseGroup);
    ++slot_;  // one slot stays empty between the case and the Misc. buttons

    auto misc = SubPopup(miscGroup.Caption);
    Buttons(*misc, miscItems, miscGroup);
    if (!AnyOn(miscItems, miscGroup)) Step([&] { misc->Visible(false); });

    // Every button exists: now their clicks are bound, in the order they were made.
    for (const auto& bind : binds_) Step(bind);
  }

  Connect& c_;
  CommandBarSteps steps_;
  std::size_t slot_ = 1;
  // The binding of each button made, in the order made.
  std::vector<std::function<void()>> binds_;
};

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
  services.RecoderCommand = [](vbide::VBE*, std::string_view key) {
    std::string_view commandKey = RecoderCommandKey(key);
    DispatchClick(commandKey.empty() ? key : commandKey);
  };
  services.AutoDeclare = [](vbide::VBE*) {
    vb::Try([] { Auto_Declare_Variable(); });
  };
  services.Put_Current_Procedure_Recoder_Into_IDE = [](Connect& connect, bool& beginGroup) {
    if (PlacementOn(ProcRecoderKey, SuffixCodeWindow)) vb::Try([&] { AddProcRecoderToCodeMenu(connect, beginGroup); });
  };
}

namespace {
// The host finds the popup as soon as the add-in's library is loaded.
const bool kRecoderInstalled = (InstallRecoder(), true);
}  // namespace

#define QV_CUSTOM_CLICK(number)                                                             \
  void Connect::evtCode_CustomError##number##_Click(office::CommandBarControl& control, bool&, bool&) { \
    CustomErrorClick(number, control);                                                      \
  }
QV_CUSTOM_CLICK(1) QV_CUSTOM_CLICK(2) QV_CUSTOM_CLICK(3) QV_CUSTOM_CLICK(4) QV_CUSTOM_CLICK(5) QV_CUSTOM_CLICK(6)
QV_CUSTOM_CLICK(7) QV_CUSTOM_CLICK(8) QV_CUSTOM_CLICK(9) QV_CUSTOM_CLICK(10) QV_CUSTOM_CLICK(11) QV_CUSTOM_CLICK(12)
#undef QV_CUSTOM_CLICK

}  // namespace qv
