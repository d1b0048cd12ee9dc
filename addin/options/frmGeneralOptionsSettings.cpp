// frmGeneralOptions: every shared option the dialog loads when it opens and writes back on OK, as
// one table of keys (key, control, read rule, write rule), with the load and write orders.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/NumberOptions.h"
#include "core/OptionKeys.h"
#include "core/RecoderPopupLayout.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "registry/Settings.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmGeneralOptions";

// How a stored text becomes a control's state.
enum class Read {
  StateOr,     // check box: trimmed text empty (or missing) gives Fallback, else its leading number
  State,       // check box: the leading number; missing or empty gives 0
  StateIfPair, // check box read by the state rule only while Pair is checked; disabled otherwise
  TrueOnly,    // check box: checked only for exactly "True" after trimming
  Tabs,        // tabs box: the whole number, shown when 1 or more; otherwise the box keeps its text
  Number,      // number box: the whole number; missing gives the first-run value
  Text,        // the text as stored; missing gives ""
  Flag,        // list row: the text as a Boolean; missing gives Fallback, or fails without one
  Unread,
};

// How a control's state becomes the stored text.
enum class Write {
  State,      // "1" checked, "0" not
  TrueFalse,  // "True" checked, "False" not
  Tabs,       // the text while Pair is checked, else "0"
  Trimmed,
  AsIs,
  Number,  // the leading number of the text, in decimal
  Flag,    // "True"/"False" from the row's check mark
  Unwritten,
};

struct SettingRow {
  std::string_view Key;
  std::string_view Control;
  std::string_view Row;  // the list row's key, for list rows
  Read ReadRule;
  std::string_view Fallback;
  Write WriteRule;
  std::string_view Pair = {};
};

constexpr SettingRow kSettings[] = {
    // Page 1, General.
    {setting::SaveWindowLocation.Key, "chkSaveWindowLocation", {}, Read::StateOr, "0", Write::State},
    {setting::MenuBeginGroup.Key, "chkBeginGroup", {}, Read::StateOr, "0", Write::State},
    {setting::ToolbarSeparator.Key, "chkAddToolbarSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::ControlMenuSeparator.Key, "chkControlMenuSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::ProjectExplorerSeparator.Key, "chkAddProjExpSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::CodeMenuSeparator.Key, "chkCodeMenuSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::ImmediateWindowSeparator.Key, "chkAddImmWinSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::CloseWindowMenuSeparator.Key, "chkAddCloseWindowMenuSeparator", {}, Read::StateOr, "0", Write::State},
    {setting::ConfirmCancel.Key, "chkConfirmCancel", {}, Read::StateOr, "0", Write::State},
    {setting::PreserveClipboard.Key, "chkPreserveClipboard", {}, Read::StateOr, "0", Write::State},
    {setting::RenameControlInCode.Key, "chkRenameControlInCode", {}, Read::StateOr, "0", Write::State},
    {setting::IndentCode.Key, "chkIndentCode", {}, Read::StateOr, "0", Write::State},
    {setting::CodeTabs.Key, "txtCodeTabs", {}, Read::Tabs, {}, Write::Tabs, "chkIndentCode"},
    {setting::MaxCodeLineWidth.Key, "txtMaxWidthCodeLine", {}, Read::Number, {}, Write::Trimmed},
    {setting::DateFormat.Key, "cboDateFormat", {}, Read::Text, {}, Write::AsIs},
    {setting::MaximiseForms.Key, "chkMaxForms", {}, Read::State, {}, Write::State},
    {setting::UseConfiguredUserName.Key, "chkUserName", {}, Read::State, {}, Write::State},
    {setting::ConfiguredUserName.Key, "txtUsername", {}, Read::Text, {}, Write::AsIs},
    {setting::DeleteCodeWithControl.Key, "chkDeleteCodeDeleteControl", {}, Read::State, {}, Write::State},
    {setting::ConfirmDeleteCode.Key, "chkConfirmDeleteCode", {}, Read::StateIfPair, {}, Write::State, "chkDeleteCodeDeleteControl"},
    {setting::RenameComponents.Key, "chkRenameComponents", {}, Read::StateOr, "0", Write::State},
    {setting::AddVBErrorHandler.Key, "chkAddVBError", {}, Read::StateOr, "0", Write::State},
    {setting::ClearWorkspaceFilesOnClose.Key, "chkClearVBW", {}, Read::TrueOnly, {}, Write::TrueFalse},
    {setting::RemoveCompiledFilesOnClose.Key, "chkRemoveCFiles", {}, Read::StateOr, "0", Write::State},
    {setting::SupportWheelMouse.Key, "chkSupportWheelMouse", {}, Read::StateOr, "0", Write::State},
    {setting::CheckVersionAtStartup.Key, "chkLatestVersionCheck", {}, Read::StateOr, "0", Write::State},
    {setting::UseControlPanelWheelSetting.Key, "chkUseControlPanelSetting", {}, Read::StateOr, "0", Write::State},
    {setting::WheelMouseLines.Key, "txtMouseLines", {}, Read::Text, {}, Write::Trimmed},
    {setting::ControlIndentLeft.Key, "txtControlIndentLeft", {}, Read::Number, {}, Write::Trimmed},
    {setting::ControlIndentTop.Key, "txtControlIndentTop", {}, Read::Number, {}, Write::Trimmed},
    {setting::UseOwnToolbar.Key, "chkUseOwnToolbar", {}, Read::StateOr, "0", Write::State},
    {setting::UseOwnMenu.Key, "chkUseOwnMenu", {}, Read::StateOr, "0", Write::State},
    {setting::ClearClipboardOnPaste.Key, "chkClearClipboardOnPaste", {}, Read::StateOr, "0", Write::State},
    {setting::BlankLineOnCopy.Key, "chkAddBlankLineOnCopy", {}, Read::StateOr, "0", Write::State},
    // Page 2, Headers.
    {setting::DisplayHeader.Key, "chkDisplayHeader", {}, Read::StateOr, "1", Write::State},
    {setting::BlankLinesInHeader.Key, "chkBlankLinesInHeader", {}, Read::StateOr, "0", Write::State},
    {setting::LineAfterHeader.Key, "chkLineAfterHeader", {}, Read::StateOr, "0", Write::State},
    {setting::IndentHeader.Key, "chkIndentHeader", {}, Read::StateOr, "0", Write::State},
    {setting::HeaderTabs.Key, "txtHeaderTabs", {}, Read::Tabs, {}, Write::Tabs, "chkIndentHeader"},
    {setting::CommentCharacter.Key, "txtCommentCharacter", {}, Read::Text, {}, Write::Trimmed},
    {setting::RuleLength.Key, "txtNumOfCommentCharacters", {}, Read::Number, {}, Write::Number},
    {setting::HeaderName.Key, "lvwHeaderFields", "Name", Read::Flag, {}, Write::Flag},
    {setting::HeaderDescription.Key, "lvwHeaderFields", "Description", Read::Flag, {}, Write::Flag},
    {setting::HeaderParameters.Key, "lvwHeaderFields", "Parameters", Read::Flag, {}, Write::Flag},
    {setting::HeaderReturns.Key, "lvwHeaderFields", "Returns", Read::Flag, {}, Write::Flag},
    {setting::HeaderCalledFrom.Key, "lvwHeaderFields", "CalledFrom", Read::Flag, {}, Write::Flag},
    {setting::HeaderAuthor.Key, "lvwHeaderFields", "Author", Read::Flag, {}, Write::Flag},
    {setting::HeaderDate.Key, "lvwHeaderFields", "Date", Read::Flag, {}, Write::Flag},
    {setting::HeaderNote.Key, "lvwHeaderFields", "Note", Read::Flag, {}, Write::Flag},
    {setting::HeaderHistory.Key, "lvwHeaderFields", "History", Read::Flag, {}, Write::Flag},
    // Page 5, Proc. Recoder: its rows are the recoder popup's options (RecoderSettings).
    // Page 6, Module Headers: its check box saves the option itself, at once.
    {setting::ModuleHeaders.Key, "chkModuleHeader", {}, Read::StateOr, "0", Write::Unwritten},
};

// A step of the load: a key of the table, or one of the dialog's routines run where it stands so
// that the controls depending on a box follow the value just loaded.
struct LoadStep {
  std::string_view Key;
  void (frmGeneralOptions::*Run)() = nullptr;
};

using F = frmGeneralOptions;
const LoadStep kLoadOrder[] = {
    {setting::DisplayHeader.Key}, {setting::BlankLinesInHeader.Key}, {{}, &F::chkDisplayHeader_Click}, {setting::IndentCode.Key}, {{}, &F::chkIndentCode_Click}, {setting::CodeTabs.Key},
    {setting::LineAfterHeader.Key}, {setting::IndentHeader.Key}, {setting::HeaderTabs.Key},
    {setting::SaveWindowLocation.Key}, {setting::MenuBeginGroup.Key}, {setting::ToolbarSeparator.Key}, {setting::ControlMenuSeparator.Key}, {setting::ProjectExplorerSeparator.Key},
    {setting::CodeMenuSeparator.Key}, {setting::ImmediateWindowSeparator.Key}, {setting::CloseWindowMenuSeparator.Key}, {setting::ConfirmCancel.Key}, {setting::PreserveClipboard.Key},
    {setting::RenameControlInCode.Key},
    {setting::MaxCodeLineWidth.Key}, {setting::CommentCharacter.Key}, {setting::RuleLength.Key}, {setting::DateFormat.Key}, {setting::MaximiseForms.Key}, {setting::UseConfiguredUserName.Key},
    {{}, &F::chkUserName_Click}, {setting::ConfiguredUserName.Key},
    {setting::DeleteCodeWithControl.Key}, {setting::ConfirmDeleteCode.Key},
    {setting::RenameComponents.Key}, {setting::AddVBErrorHandler.Key}, {setting::ClearWorkspaceFilesOnClose.Key}, {setting::RemoveCompiledFilesOnClose.Key}, {setting::SupportWheelMouse.Key},
    {{}, &F::chkSupportWheelMouse_Click}, {setting::CheckVersionAtStartup.Key}, {setting::UseControlPanelWheelSetting.Key},
    {{}, &F::chkUseControlPanelSetting_Click}, {setting::WheelMouseLines.Key}, {setting::ControlIndentLeft.Key},
    {setting::ControlIndentTop.Key},
    {setting::UseOwnToolbar.Key}, {setting::UseOwnMenu.Key}, {setting::ModuleHeaders.Key}, {setting::ClearClipboardOnPaste.Key}, {setting::BlankLineOnCopy.Key},
    {setting::HeaderName.Key}, {setting::HeaderDescription.Key}, {setting::HeaderParameters.Key}, {setting::HeaderReturns.Key}, {setting::HeaderCalledFrom.Key}, {setting::HeaderAuthor.Key}, {setting::HeaderDate.Key}, {setting::HeaderNote.Key}, {setting::HeaderHistory.Key},
    {{}, &F::LoadListsFromRegistry},
    // ... then the Proc. Recoder page's rows, last of all.
};

// "MDIMaximized" goes into the IDE's own tree between the two halves.
constexpr std::string_view kWriteOrderBeforeIde[] = {
    setting::DisplayHeader.Key, setting::BlankLinesInHeader.Key, setting::IndentCode.Key, setting::CodeTabs.Key, setting::LineAfterHeader.Key, setting::IndentHeader.Key, setting::HeaderTabs.Key, setting::MenuBeginGroup.Key, setting::ToolbarSeparator.Key, setting::CodeMenuSeparator.Key,
    setting::ControlMenuSeparator.Key, setting::ProjectExplorerSeparator.Key, setting::ImmediateWindowSeparator.Key, setting::CloseWindowMenuSeparator.Key,
    setting::MaxCodeLineWidth.Key, setting::CommentCharacter.Key, setting::RuleLength.Key, setting::DateFormat.Key, setting::UseConfiguredUserName.Key, setting::ConfiguredUserName.Key, setting::MaximiseForms.Key,
    setting::DeleteCodeWithControl.Key, setting::ConfirmDeleteCode.Key, setting::RenameComponents.Key, setting::AddVBErrorHandler.Key, setting::ClearWorkspaceFilesOnClose.Key, setting::RemoveCompiledFilesOnClose.Key,
    setting::SupportWheelMouse.Key, setting::UseControlPanelWheelSetting.Key, setting::WheelMouseLines.Key, setting::CheckVersionAtStartup.Key, setting::ControlIndentLeft.Key,
    setting::ControlIndentTop.Key, setting::SaveWindowLocation.Key, setting::ConfirmCancel.Key, setting::PreserveClipboard.Key, setting::RenameControlInCode.Key};
constexpr std::string_view kWriteOrderAfterIde[] = {
    setting::UseOwnToolbar.Key, setting::UseOwnMenu.Key, setting::ClearClipboardOnPaste.Key, setting::BlankLineOnCopy.Key,
    setting::HeaderName.Key, setting::HeaderDescription.Key, setting::HeaderParameters.Key, setting::HeaderReturns.Key, setting::HeaderCalledFrom.Key, setting::HeaderAuthor.Key, setting::HeaderDate.Key, setting::HeaderNote.Key, setting::HeaderHistory.Key,
    // ... then the Proc. Recoder page's rows.
};

constexpr std::string_view kIdeKeyPath = "SOFTWARE\\Microsoft\\Visual Basic\\6.0";
constexpr std::string_view kMdiMaximized = "MDIMaximized";

const SettingRow& RowOf(std::string_view key) {
  const auto it = std::find_if(std::begin(kSettings), std::end(kSettings),
                               [&](const SettingRow& row) { return row.Key == key; });
  if (it == std::end(kSettings)) vb::Raise(5, "", "Invalid procedure call or argument");
  return *it;
}

template <class T>
T& ControlOf(vb::Form& form, std::string_view name) {
  auto* control = dynamic_cast<T*>(form.FindControl(name));
  if (!control) vb::Raise(91, "", "Object variable or With block variable not set");
  return *control;
}

// A check box's state from its stored text, by the rule the tools read the same key with: ticked
// for "True" in any letter case or any number but 0 ("-1", "2", "1.6", " 1"), clear for "False" or
// 0; a text that reads as neither, by its leading number. A text other than the "1" or "0" the box
// writes is remembered with the state it gave, before the box is set and its click handler runs, so
// that OK stores it back as it was while nobody changes the box.
void LoadBox(frmGeneralOptions& form, const SettingRow& row, const std::string& stored) {
  auto& box = ControlOf<vb::CheckBox>(form, row.Control);
  const std::optional<bool> on = FlagOfText(stored);
  const int state = on.value_or(vb::Val(stored) != 0) ? vb::vbChecked : vb::vbUnchecked;
  if (stored != (state == vb::vbChecked ? "1" : "0")) form.storedWords[std::string(row.Key)] = {stored, state};
  box.Value(state);
}

void LoadRow(frmGeneralOptions& form, const SettingRow& row) {
  switch (row.ReadRule) {
    case Read::StateOr: {
      const std::string stored = Options::ReadText(row.Key);
      if (vb::Trim(stored).empty())
        ControlOf<vb::CheckBox>(form, row.Control).Value(vb::CLng(row.Fallback));
      else
        LoadBox(form, row, stored);
      break;
    }
    case Read::State:
      LoadBox(form, row, Options::ReadText(row.Key));
      break;
    case Read::StateIfPair: {
      auto& box = ControlOf<vb::CheckBox>(form, row.Control);
      if (ControlOf<vb::CheckBox>(form, row.Pair).Value() != vb::vbUnchecked) {
        box.Enabled(true);
        LoadBox(form, row, Options::ReadText(row.Key));
      } else {
        box.Enabled(false);
      }
      break;
    }
    case Read::TrueOnly:
      ControlOf<vb::CheckBox>(form, row.Control)
          .Value(vb::Trim(Options::ReadText(row.Key)) == "True" ? vb::vbChecked : vb::vbUnchecked);
      break;
    case Read::Tabs: {
      const long tabs = ReadNumberOption(row.Key);
      if (tabs >= 1) ControlOf<vb::EditControl>(form, row.Control).Text(vb::CStr(tabs));
      break;
    }
    case Read::Number:
      ControlOf<vb::EditControl>(form, row.Control).Text(vb::CStr(ReadNumberOption(row.Key)));
      break;
    case Read::Text:
      ControlOf<vb::EditControl>(form, row.Control).Text(Options::ReadText(row.Key));
      break;
    case Read::Flag: {
      const std::string stored = Options::ReadText(row.Key, row.Fallback);
      ControlOf<vb::ListView>(form, row.Control).ListItems().Item(row.Row).Checked(vb::CBool(stored));
      break;
    }
    case Read::Unread:
      break;
  }
}

std::string StoredText(frmGeneralOptions& form, const SettingRow& row) {
  const auto checked = [&](std::string_view name) {
    return ControlOf<vb::CheckBox>(form, name).Value() == vb::vbChecked;
  };
  switch (row.WriteRule) {
    case Write::State:
      return form.CheckBoxSetting(row.Key, ControlOf<vb::CheckBox>(form, row.Control),
                                  checked(row.Control) ? "1" : "0");
    case Write::TrueFalse:
      return std::string(FlagText(checked(row.Control)));
    case Write::Tabs:
      return checked(row.Pair) ? ControlOf<vb::EditControl>(form, row.Control).Text() : "0";
    case Write::Trimmed:
      return vb::Trim(ControlOf<vb::EditControl>(form, row.Control).Text());
    case Write::AsIs:
      return ControlOf<vb::EditControl>(form, row.Control).Text();
    case Write::Number:
      return vb::CStr(vb::Val(ControlOf<vb::EditControl>(form, row.Control).Text()));
    case Write::Flag:
      return std::string(FlagText(ControlOf<vb::ListView>(form, row.Control).ListItems().Item(row.Row).Checked()));
    case Write::Unwritten:
      break;
  }
  return {};
}

void WriteRow(frmGeneralOptions& form, const SettingRow& row) {
  if (row.WriteRule != Write::Unwritten) Options::WriteText(row.Key, StoredText(form, row));
}

void WriteRows(frmGeneralOptions& form, std::span<const std::string_view> keys) {
  for (std::string_view key : keys) WriteRow(form, RowOf(key));
}

// The Proc. Recoder page's rows, in the page's order: each a list row read and written by the flag
// rule, with its option's default.
std::vector<SettingRow> RecoderSettings() {
  std::vector<SettingRow> rows;
  for (const RecoderOption& option : RecoderPageRows())
    rows.push_back({option.Key, "lvwProcRecoder", option.RowKey, Read::Flag, option.Default ? "1" : "0", Write::Flag});
  return rows;
}

// The number boxes whose text OK stores as it stands, so that the tools read them as numbers: the
// page each is on, the name it is asked for by, and the box that must be ticked for the text to be
// stored (a tabs box of an unticked indent is stored as "0"). The lines box may stay empty: it is
// emptied while the wheel follows the Control Panel.
struct NumberBoxRow {
  std::string_view Control;
  int Page;
  std::string_view Name;
  std::string_view OnlyWhen = {};
  bool MayBeEmpty = false;
};

constexpr NumberBoxRow kNumberBoxes[] = {
    {"txtCodeTabs", 0, "Tabs", "chkIndentCode"},
    {"txtControlIndentLeft", 0, "Control Indent Left"},
    {"txtControlIndentTop", 0, "Control Indent Top"},
    {"txtMaxWidthCodeLine", 0, "Max Width Code Line"},
    {"txtMouseLines", 0, "Lines", {}, true},
    {"txtHeaderTabs", 1, "Tabs", "chkIndentHeader"},
};

bool IsWholeNumber(std::string_view text, bool mayBeEmpty) {
  if (text.empty()) return mayBeEmpty;
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool frmGeneralOptions::NumberBoxesHoldNumbers() {
  for (const NumberBoxRow& row : kNumberBoxes) {
    if (!row.OnlyWhen.empty() && ControlOf<vb::CheckBox>(*this, row.OnlyWhen).Value() != vb::vbChecked) continue;
    auto& box = ControlOf<vb::EditControl>(*this, row.Control);
    if (IsWholeNumber(vb::Trim(box.Text()), row.MayBeEmpty)) continue;
    vb::MsgBox("You need to enter a whole number for " + std::string(row.Name) + "!", vb::vbOKOnly | vb::vbExclamation);
    tabOptions.Tab(row.Page);
    vb::Try([&] { box.SetFocus(); });
    return false;
  }
  return true;
}

std::string frmGeneralOptions::CheckBoxSetting(std::string_view key, const vb::CheckBox& box,
                                               std::string otherwise) const {
  const auto word = storedWords.find(key);
  if (word != storedWords.end() && box.Value() == word->second.State) return word->second.Text;
  return otherwise;
}

void frmGeneralOptions::Load_Options_From_Registry() {
  storedWords.clear();
  // Each key on its own: a value the store holds wrongly is reported and its control left as it
  // is, and the keys after it still load, so that OK does not write them back from blank controls.
  for (const LoadStep& step : kLoadOrder) {
    if (step.Run) {
      (this->*step.Run)();
      continue;
    }
    vb::Guard(kForm, "Load_Options_From_Registry", [&] { LoadRow(*this, RowOf(step.Key)); });
  }
  for (const SettingRow& row : RecoderSettings())
    vb::Guard(kForm, "Load_Options_From_Registry", [&] { LoadRow(*this, row); });
}

void frmGeneralOptions::LoadListsFromRegistry() {
  SetAddinValuesMenus(cboType.Text());
  SetOtherAddinsListViewValues();
  LoadVariablePrefixes();
}

bool frmGeneralOptions::Update_Registry() {
  return WriteList(kForm, "Update_Registry", [&] {
    WriteRows(*this, kWriteOrderBeforeIde);
    SetRegistryValue(reg::HKEY_CURRENT_USER, kIdeKeyPath, kMdiMaximized, reg::REG_SZ,
                     chkMaxForms.Value() == vb::vbChecked ? "1" : "0");
    WriteRows(*this, kWriteOrderAfterIde);
    for (const SettingRow& row : RecoderSettings()) WriteRow(*this, row);

    // The prefix table is replaced whole or not at all: a refused write leaves it as it was.
    reg::Transaction prefixes;
    vb::Try([] { vb::DeleteSetting(gstrAppName, SectionVariablePrefixes); });
    for (int i = 1; i <= lvwVariablePrefixes.ListItems().Count(); ++i) {
      const vb::ListItem& item = lvwVariablePrefixes.ListItems().Item(i);
      const std::string& type = item.SubItems(1);
      if (vb::Trim(item.Text).empty() || vb::Trim(type).empty()) continue;
      vb::SaveSetting(gstrAppName, SectionVariablePrefixes, item.Text, type);
    }
    prefixes.Commit();
  });
}

}  // namespace qv
