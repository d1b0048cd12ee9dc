// frmGeneralOptions, the Add-ins Display page: which tools the add-in's menu and toolbar show and
// in what order, and which context commands go into the IDE's own menus. Update writes the list on
// screen in the form the host reads when it next connects; "Restore to defaults" writes the
// defaults at once.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/ToolKeys.h"
#include "core/ToolIdentity.h"
#include "core/ToolOrder.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmGeneralOptions";
constexpr std::string_view kGeneralOptionsCaption = "General Options";

std::string Concat(std::string_view a, std::string_view b) { return std::string(a).append(b); }

std::string OtherRowKey(const ContextPlacementRow& row) { return Concat(row.Key, row.PlaceText); }

// Whether a row of the tool list shows a tool: a separator or an entry of no known tool shows none.
bool IsToolCaption(std::string_view caption) {
  return !caption.empty() && std::any_of(Tools().begin(), Tools().end(),
                                         [&](const ToolRow& tool) { return tool.Caption == caption; });
}

// The placement lists visit rows in a fixed order; a row or flag that cannot be read leaves its
// row unticked and the pass goes on. The failures are reported together at the end.
class TickPass {
 public:
  void Visit(std::string_view what, const std::function<void()>& tick) {
    if (auto error = vb::Try(tick)) {
      if (!first_) first_ = std::move(error);
      failed_.emplace_back(what);
    }
  }
  void ReportAtEnd() {
    if (!first_) return;
    first_->Description += " (" + vb::Join(failed_, ", ") + ")";
    throw *first_;
  }

 private:
  std::optional<vb::VbError> first_;
  std::vector<std::string> failed_;
};

}  // namespace

void frmGeneralOptions::Display_Addins() {
  vb::Guard(kForm, "Display_Addins", [&] {
    PutAddinsIntoListview(cboType.Text());
    for (const ContextPlacementRow& row : ContextPlacements())
      lvwOthers.ListItems().Add(0, OtherRowKey(row), Concat(row.Caption, row.PlaceText));
  });
}

void frmGeneralOptions::PutAddinsIntoListview(std::string_view listType) {
  vb::Guard(kForm, "PutAddinsIntoListview", [&] {
    const auto order = ReadToolOrder(listType == ListTypeMenu ? SectionMenuOrder : SectionToolbarOrder);
    // A missing or empty order section is no list: the rows on screen stay.
    if (!order) vb::Raise(13, "", "Type mismatch");
    lvwAddins.ListItems().Clear();
    for (const std::string& value : order->Values) {
      // An entry that names no tool may come again (a separator): one row shows it.
      if (lvwAddins.ListItems().Find(value)) continue;
      lvwAddins.ListItems().Add(0, value, GetAddinNameFromRegValue(value));
    }
    ReportRepeatedTools(listType, order->Repeated);
  });
}

// Every tool is listed once, at its first place, and Update writes it once. The repeats are
// reported once for each list while the dialog is open (the opening fills the menu list twice);
// a repeated Custom Error Handlers has always been passed over in silence and still is.
void frmGeneralOptions::ReportRepeatedTools(std::string_view listType, const std::vector<std::string>& repeated) {
  std::vector<std::string> named;
  for (const std::string& caption : repeated)
    if (caption != "Custom Error Handlers" && std::find(named.begin(), named.end(), caption) == named.end())
      named.push_back(caption);
  if (named.empty() || std::find(repeatsReported_.begin(), repeatsReported_.end(), listType) != repeatsReported_.end())
    return;
  repeatsReported_.emplace_back(listType);
  vb::Raise(35602, "", "Key is not unique (" + vb::Join(named, ", ") + ")");
}

void frmGeneralOptions::SetAddinValuesMenus(std::string_view listType) {
  vb::Guard(kForm, "SetAddinValuesMenus", [&] {
    const bool menu = listType == ListTypeMenu;
    if (!menu && listType != ListTypeToolbar) return;
    const auto pass = menu ? ToolsInPlaceOrder([](const ToolRow& tool) { return tool.Display.MenuPass; })
                           : ToolsInPlaceOrder([](const ToolRow& tool) { return tool.Display.ToolbarPass; });
    TickPass ticks;
    for (const ToolRow* tool : pass) {
      const std::string_view caption = tool->Caption;
      ticks.Visit(caption, [&] {
        vb::ListItem& row = lvwAddins.ListItems().Item(GetRegValueFromAddinName(caption, listType));
        row.Checked(false);
        row.Checked(PlacementOn(tool->Key, menu ? SuffixMenu : SuffixToolbar));
      });
    }
    ticks.ReportAtEnd();
  });
}

void frmGeneralOptions::SetOtherAddinsListViewValues() {
  vb::Guard(kForm, "SetOtherAddinsListViewValues", [&] {
    // The code window's four commands first, then the rest in list order.
    const auto rows = ContextPlacements();
    std::vector<size_t> order = {0, 1, 2, 21};
    for (size_t i = 3; i < rows.size(); ++i)
      if (i != 21) order.push_back(i);
    TickPass ticks;
    for (size_t i : order) {
      const ContextPlacementRow& placement = rows[i];
      ticks.Visit(Concat(placement.Caption, placement.PlaceText), [&] {
        vb::ListItem& row = lvwOthers.ListItems().Item(OtherRowKey(placement));
        row.Checked(false);
        row.Checked(PlacementOn(placement.Key, placement.Suffix));
      });
    }
    ticks.ReportAtEnd();
  });
}

bool frmGeneralOptions::CheckGeneralOptions() {
  return vb::Guard(kForm, "CheckGeneralOptions", false, [&] {
    const vb::ListItem* onScreen = nullptr;
    for (int i = 1; i <= lvwAddins.ListItems().Count() && !onScreen; ++i)
      if (lvwAddins.ListItems().Item(i).Text == kGeneralOptionsCaption) onScreen = &lvwAddins.ListItems().Item(i);
    if (!onScreen) vb::Raise(35601, "", "Element not found");
    const bool menuOnScreen = vb::UCase(cboType.Text()) == "MENU";
    const bool other = PlacementOn(GeneralOptionsKey, menuOnScreen ? SuffixToolbar : SuffixMenu);
    if (onScreen->Checked() || other) return true;
    vb::MsgBox("You need to have General Options in either the Menu or Toolbar!", vb::vbOKOnly | vb::vbExclamation);
    return false;
  });
}

bool frmGeneralOptions::UpdateOrderAndEnabledStatus(std::string_view listType) {
  if (listType != ListTypeMenu && listType != ListTypeToolbar) return true;
  const std::string_view section = listType == ListTypeMenu ? SectionMenuOrder : SectionToolbarOrder;
  // The old list stays until the whole new one is written: a refused write must not leave the
  // menu or toolbar without the tools after it.
  return ReplaceList(kForm, "UpdateOrderAndEnabledStatus", [&] {
    // The tools take the order on screen; an entry of the stored order that names no tool (a
    // separator, an entry of another version) keeps its place among them, as stored.
    const auto stored = ReadToolOrder(section);
    vb::Try([&] { vb::DeleteSetting(gstrAppName, section); });
    std::set<std::string> written;
    long count = 0;
    const auto save = [&](const std::string& value) {
      vb::SaveSetting(gstrAppName, section, vb::CStr(++count), value);
    };
    const auto append = [&](const std::string& key) {
      if (!written.insert(key).second) return false;
      save(key);
      return true;
    };
    // A row that shows no tool writes neither an entry nor a flag of its own.
    std::vector<const vb::ListItem*> toolRows;
    for (int i = 1; i <= lvwAddins.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwAddins.ListItems().Item(i);
      if (IsToolCaption(row.Text)) toolRows.push_back(&row);
    }
    auto next = toolRows.begin();
    const auto appendRow = [&](const vb::ListItem& row) {
      const std::string key = GetRegValueFromAddinName(row.Text, listType);
      if (append(key)) Options::WriteText(key, FlagText(row.Checked()));
    };
    for (const std::string& value : stored ? stored->Values : std::vector<std::string>{}) {
      const std::string caption = GetAddinNameFromRegValue(value);
      if (!IsToolCaption(caption) || GetRegValueFromAddinName(caption, listType) != value) {
        save(value);
      } else if (next != toolRows.end()) {
        appendRow(**next++);
      }
    }
    for (; next != toolRows.end(); ++next) appendRow(**next);
    // The order holds every tool of its list: one the rows lack goes last, its flag as it was, so
    // that no tool drops out of the menu or toolbar for good.
    const bool menu = listType == ListTypeMenu;
    for (const ToolRow& tool : Tools())
      if (tool.OnMenu || !menu) append(PlacementFlag(tool.Key, menu ? SuffixMenu : SuffixToolbar));
  });
}

void frmGeneralOptions::CreateDefaultMenusToolbarChecked() {
  WriteList(kForm, "CreateDefaultMenusToolbarChecked", [] {
    for (const ToolRow& tool : Tools())
      if (tool.OnMenu) Options::WriteFlag(PlacementFlag(tool.Key, SuffixMenu), tool.Display.MenuDefault);
    for (const ToolRow& tool : Tools()) Options::WriteFlag(PlacementFlag(tool.Key, SuffixToolbar), tool.Display.ToolbarDefault);
    for (const ContextPlacementRow& row : ContextPlacements()) {
      if (!row.KeptOnRestore) Options::WriteFlag(PlacementFlag(row.Key, row.Suffix), false);
    }
  });
}

void frmGeneralOptions::SetTabs3(bool show) {
  vb::Guard(kForm, "SetTabs3", [&] {
    // Showing the page leaves the pending flag alone: the lists may still hold unsaved moves.
    for (vb::Control* c : std::initializer_list<vb::Control*>{&cboType, &lvwAddins, &lvwOthers, &cmdDisplayAddinsUpdate,
                                                              &cmdAddinsDisplayRestoreDefaults, &cmdDown, &cmdUp})
      c->Visible(show);
    ShowPage(show,
             {&cboType, &cmdDisplayAddinsUpdate, &cmdAddinsDisplayRestoreDefaults, &cmdDown, &cmdUp, &lvwAddins,
              &lvwOthers},
             {&tabOptions, &fraDisplayAddins, &lblType, &cboType, &cmdDisplayAddinsUpdate,
              &cmdAddinsDisplayRestoreDefaults, &cmdDown, &cmdUp, &lvwAddins, &lvwOthers, &cmdOK, &cmdCancel},
             {{fraDisplayAddins, "&Add-ins Display"},
              {lblType, "T&ype:", true},
              {cmdDisplayAddinsUpdate, "&Update"},
              {cmdAddinsDisplayRestoreDefaults, "&Restore to defaults"}},
             cboType);
  });
}

void frmGeneralOptions::cboType_Click() {
  vb::Try([&] {
    ListType(cboType.Text());
    PutAddinsIntoListview(ListType());
    SetAddinValuesMenus(ListType());
    cmdDisplayAddinsUpdate.Enabled(false);
  });
}

void frmGeneralOptions::cmdUp_Click() { MoveSelectedRow(true); }
void frmGeneralOptions::cmdDown_Click() { MoveSelectedRow(false); }

void frmGeneralOptions::MoveSelectedRow(bool up) {
  cmdDisplayAddinsUpdate.Enabled(true);
  vb::Guard(kForm, up ? "cmdUp_Click" : "cmdDown_Click", [&] {
    vb::ListItem* selected = lvwAddins.SelectedItem();
    if (!selected) vb::Raise(91, "", "Object variable or With block variable not set");
    auto& items = lvwAddins.ListItems();
    // The neighbour of the first row that shows the selected caption; keys stay with their rows.
    int found = 0;
    for (int i = 1; i <= items.Count() && !found; ++i)
      if (items.Item(i).Text == selected->Text) found = i;
    const int other = up ? found - 1 : found + 1;
    if (!found || other < 1 || other > items.Count()) return;
    vb::ListItem& neighbour = items.Item(other);
    std::swap(selected->Text, neighbour.Text);
    const bool checked = selected->Checked();
    selected->Checked(neighbour.Checked());
    neighbour.Checked(checked);
    lvwAddins.SelectedItem(&neighbour);
  });
}

void frmGeneralOptions::lvwAddins_ItemCheck(vb::ListItem&) { cmdDisplayAddinsUpdate.Enabled(true); }
void frmGeneralOptions::lvwOthers_ItemCheck(vb::ListItem&) { cmdDisplayAddinsUpdate.Enabled(true); }
void frmGeneralOptions::RefuseLabelEdit(int& Cancel) { Cancel = 1; }

void frmGeneralOptions::cmdDisplayAddinsUpdate_Click() {
  vb::Guard(kForm, "cmdDisplayAddinsUpdate_Click", [&] {
    mblnUpdateFailed = true;
    SaveWindowPosition();
    if (!CheckGeneralOptions()) return;
    // A list that could not be written is reported there; the page stays pending for another try.
    if (!UpdateOrderAndEnabledStatus(cboType.Text())) return;
    const bool written = WriteList(kForm, "cmdDisplayAddinsUpdate_Click", [&] {
      for (const ContextPlacementRow& placement : ContextPlacements())
        Options::WriteFlag(PlacementFlag(placement.Key, placement.Suffix),
                           lvwOthers.ListItems().Item(OtherRowKey(placement)).Checked());
    });
    if (!written) return;
    cmdDisplayAddinsUpdate.Enabled(false);
    mblnUpdateFailed = false;
  });
}

void frmGeneralOptions::cmdAddinsDisplayRestoreDefaults_Click() {
  vb::Guard(kForm, "cmdAddinsDisplayRestoreDefaults_Click", [&] {
    if (vb::MsgBox("This will restore order and enabled status, are you sure?", vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    CreateDefaultMenusToolbarOrder();
    CreateDefaultMenusToolbarChecked();
    PutAddinsIntoListview(cboType.Text());
    SetAddinValuesMenus(cboType.Text());
    SetOtherAddinsListViewValues();
    cmdDisplayAddinsUpdate.Enabled(false);
  });
}

}  // namespace qv
