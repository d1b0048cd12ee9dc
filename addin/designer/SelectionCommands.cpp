// Swap Controls, Selected Controls and Set Tab Order over the controls selected on a form
// designer, in the order they were selected.
#include <algorithm>
#include <array>
#include <vector>

#include "core/modGeneralEnvironment.h"
#include "designer/DesignerCommands.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

namespace {

using vb::Obj;

constexpr std::string_view kModule = "Connect";

std::size_t SelectedCount(const Connect& connect) { return connect.mobjSelectedControls.size() - 1; }

vbide::VBControl& Selected(Connect& connect, std::size_t i) { return Obj(connect.mobjSelectedControls.at(i)); }

std::string Text(vbide::VBControl& control, std::string_view name) {
  return control.Properties(name).Value().ToText();
}

}  // namespace

std::string ShownControlName(vbide::VBControl& control) {
  const std::string index = Text(control, "Index");
  return index == "-1" ? Text(control, "Name") : Text(control, "Name") + "(" + index + ")";
}

void SwapControls(Connect& connect) {
  vb::Guard(kModule, "cmdbarSwapControls_Click", [&] {
    if (SelectedCount(connect) != 2) return;
    auto& component = Obj(Obj(connect.VBInstance).SelectedVBComponent());
    for (short i = 1; i <= component.FileCount(); ++i) {
      if (IsFileReadOnly(component.FileNames(i))) {
        vb::MsgBox("Either the file " + component.Name() + " is readonly or it's checked in within Source Code control.",
                   vb::vbExclamation);
        return;
      }
    }
    auto& first = Selected(connect, 1);
    auto& second = Selected(connect, 2);
    // All four positions are read before anything moves, and a failure while the second control
    // moves puts the first one back, so the two never end up at one place.
    const auto left1 = first.Properties("Left").Value(), top1 = first.Properties("Top").Value();
    const auto left2 = second.Properties("Left").Value(), top2 = second.Properties("Top").Value();
    first.Properties("Left").SetValue(left2);
    first.Properties("Top").SetValue(top2);
    try {
      second.Properties("Left").SetValue(left1);
      second.Properties("Top").SetValue(top1);
    } catch (...) {
      vb::Try([&] {
        first.Properties("Left").SetValue(left1);
        first.Properties("Top").SetValue(top1);
      });
      throw;
    }
  });
}

void CopySelectedControlNames(Connect& connect) {
  vb::Guard(kModule, "cmdbarSelectedControls_Click", [&] {
    const std::size_t count = SelectedCount(connect);
    if (count < 2) return;
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) text += ShownControlName(Selected(connect, i)) + "\r\n";
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(text, vb::vbCFText);
  });
}

// The IDE renumbers the form's other controls whenever a tab index is set: the control moves to
// its place and the others close up behind it, keeping their order (a number past the last means
// the last). Set one after another at base, base + 1 ..., a selected control that lies below base
// would pull those already set down as it leaves, and one set in front of others still to come
// pushes them up. So the selection after the first goes to the end first, in order; then each
// control, from the first, moves down to its place from above the run already set, which nothing
// disturbs. The controls left out keep their order around the run. A selected control without a
// tab index (an Image, a Line) takes no number, so the run has no gap where it stands; the base is
// the tab index of the first selected control that has one.
// The designer takes all those writes in one pass, ending as writing them in turn does (the same
// numbers, and the same controls changed); a write that would fail on its own is left out of it,
// as a failed write changes nothing: a number the control refuses, a control no longer on a
// designer, and every write on a read-only designer.
void SetTabOrder(Connect& connect) {
  vb::Try([&] {
    std::vector<vbide::VBControl*> run;
    for (std::size_t i = 1; i <= SelectedCount(connect); ++i)
      if (Selected(connect, i).Properties().Find("TabIndex")) run.push_back(&Selected(connect, i));
    if (run.empty()) return;
    const long base = vb::CLng(Text(*run.front(), "TabIndex"));
    std::vector<std::pair<vbide::VBForm*, std::vector<std::pair<vbide::VBControl*, long>>>> designers;
    auto setTabIndex = [&](std::size_t i, long tabIndex) {
      vbide::VBForm* designer = run[i]->Parent();
      if (!designer || !run[i]->TakesTabIndex(tabIndex)) return;
      // The selection is on one designer: this finds it at once.
      auto on = std::find_if(designers.begin(), designers.end(), [&](const auto& d) { return d.first == designer; });
      if (on == designers.end()) on = designers.insert(designers.end(), {designer, {}});
      on->second.emplace_back(run[i], tabIndex);
    };
    constexpr long kLast = 32767;  // TabIndex is an Integer
    for (std::size_t i = 1; i < run.size(); ++i) setTabIndex(i, kLast);
    for (std::size_t i = 0; i < run.size(); ++i) setTabIndex(i, base + long(i));
    for (const auto& [designer, writes] : designers) vb::Try([&] { designer->SetTabIndexes(writes); });
  });
}

}  // namespace qv
