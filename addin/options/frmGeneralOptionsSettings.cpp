// frmGeneralOptions: every shared option the dialog loads when it opens and writes back on OK, as
// one table of rows (setting, control, read rule, write rule, its place among OK's writes), in the
// order they load.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/NumberOptions.h"
#include "core/RowChecks.h"
#include "core/OptionKeys.h"
#include "core/RecoderPopupLayout.h"
#include "core/modRegistry.h"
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

// How a stored text becomes a control's state.
enum class Read {
  StateOr,     // check box: trimmed text empty (or missing) gives Default, else its leading number
  State,       // check box: the leading number; missing or empty gives 0
  StateIfPair, // check box read by the state rule only while Pair is checked; disabled otherwise
  TrueOnly,    // check box: checked only for exactly "True" after trimming
  Tabs,        // tabs box: the whole number, shown when 1 or more; otherwise the box keeps its text
  Number,      // number box: the whole number; missing gives the first-run value
  Text,        // the text as stored; missing gives Default
  Flag,        // list row: the text as a Boolean; missing gives Default, or fails without one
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
  Unwritten,  // the box saves its option itself, at once
};

// The setting a row loads and writes: its key and its default, taken from the setting the tools read
// (OptionKeys.h), so that a key missing from the store shows in the page as the tools act on it.
struct SettingRef {
  template <class Setting>
  consteval SettingRef(const Setting& setting) : Key(setting.Key), Default(setting.Default) {}
  constexpr SettingRef(std::string_view key, std::string_view missing) : Key(key), Default(missing) {}
  std::string_view Key;
  std::string_view Default;  // "" for a setting the store must hold
};

using F = frmGeneralOptions;

// A box of the dialog and its setting, loaded when the dialog opens and written back on OK.
struct SettingRow {
  SettingRef Setting;
  std::string_view Control;
  std::string_view Row = {};  // the list row's key, for list rows
  Read ReadRule;
  Write WriteRule;
  int WritePlace = 0;  // its place among OK's writes (1 first); 0 for a box that saves itself
  std::string_view Pair = {};
  // The dialog's routine run right after the row loads, so that the controls depending on the box
  // follow the value just loaded.
  void (frmGeneralOptions::*ThenRun)() = nullptr;
};

// Every box with its setting, in the order the dialog loads them. A new box is a row at the end
// with the next .WritePlace: a box without its write place, or a place given twice or left out,
// does not compile, and every row is loaded.
constexpr SettingRow kSettings[] = {
    {.Setting = setting::DisplayHeader, .Control = "chkDisplayHeader", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 1},
    {.Setting = setting::BlankLinesInHeader, .Control = "chkBlankLinesInHeader", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 2, .ThenRun = &F::chkDisplayHeader_Click},
    {.Setting = setting::IndentCode, .Control = "chkIndentCode", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 3, .ThenRun = &F::chkIndentCode_Click},
    {.Setting = setting::CodeTabs, .Control = "txtCodeTabs", .ReadRule = Read::Tabs, .WriteRule = Write::Tabs, .WritePlace = 4, .Pair = "chkIndentCode"},
    {.Setting = setting::LineAfterHeader, .Control = "chkLineAfterHeader", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 5},
    {.Setting = setting::IndentHeader, .Control = "chkIndentHeader", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 6},
    {.Setting = setting::HeaderTabs, .Control = "txtHeaderTabs", .ReadRule = Read::Tabs, .WriteRule = Write::Tabs, .WritePlace = 7, .Pair = "chkIndentHeader"},
    {.Setting = setting::SaveWindowLocation, .Control = "chkSaveWindowLocation", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 34},
    {.Setting = setting::MenuBeginGroup, .Control = "chkBeginGroup", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 8},
    {.Setting = setting::ToolbarSeparator, .Control = "chkAddToolbarSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 9},
    {.Setting = setting::ControlMenuSeparator, .Control = "chkControlMenuSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 11},
    {.Setting = setting::ProjectExplorerSeparator, .Control = "chkAddProjExpSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 12},
    {.Setting = setting::CodeMenuSeparator, .Control = "chkCodeMenuSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 10},
    {.Setting = setting::ImmediateWindowSeparator, .Control = "chkAddImmWinSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 13},
    {.Setting = setting::CloseWindowMenuSeparator, .Control = "chkAddCloseWindowMenuSeparator", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 14},
    {.Setting = setting::ConfirmCancel, .Control = "chkConfirmCancel", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 35},
    {.Setting = setting::PreserveClipboard, .Control = "chkPreserveClipboard", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 36},
    {.Setting = setting::RenameControlInCode, .Control = "chkRenameControlInCode", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 37},
    {.Setting = setting::MaxCodeLineWidth, .Control = "txtMaxWidthCodeLine", .ReadRule = Read::Number, .WriteRule = Write::Trimmed, .WritePlace = 15},
    {.Setting = setting::CommentCharacter, .Control = "txtCommentCharacter", .ReadRule = Read::Text, .WriteRule = Write::Trimmed, .WritePlace = 16},
    {.Setting = setting::RuleLength, .Control = "txtNumOfCommentCharacters", .ReadRule = Read::Number, .WriteRule = Write::Number, .WritePlace = 17},
    {.Setting = setting::DateFormat, .Control = "cboDateFormat", .ReadRule = Read::Text, .WriteRule = Write::AsIs, .WritePlace = 18},
    {.Setting = setting::MaximiseForms, .Control = "chkMaxForms", .ReadRule = Read::State, .WriteRule = Write::State, .WritePlace = 21},
    {.Setting = setting::UseConfiguredUserName, .Control = "chkUserName", .ReadRule = Read::State, .WriteRule = Write::State, .WritePlace = 19, .ThenRun = &F::chkUserName_Click},
    {.Setting = setting::ConfiguredUserName, .Control = "txtUsername", .ReadRule = Read::Text, .WriteRule = Write::AsIs, .WritePlace = 20},
    {.Setting = setting::DeleteCodeWithControl, .Control = "chkDeleteCodeDeleteControl", .ReadRule = Read::State, .WriteRule = Write::State, .WritePlace = 22},
    {.Setting = setting::ConfirmDeleteCode, .Control = "chkConfirmDeleteCode", .ReadRule = Read::StateIfPair, .WriteRule = Write::State, .WritePlace = 23, .Pair = "chkDeleteCodeDeleteControl"},
    {.Setting = setting::RenameComponents, .Control = "chkRenameComponents", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 24},
    {.Setting = setting::AddVBErrorHandler, .Control = "chkAddVBError", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 25},
    {.Setting = setting::ClearWorkspaceFilesOnClose, .Control = "chkClearVBW", .ReadRule = Read::TrueOnly, .WriteRule = Write::TrueFalse, .WritePlace = 26},
    {.Setting = setting::RemoveCompiledFilesOnClose, .Control = "chkRemoveCFiles", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 27},
    {.Setting = setting::SupportWheelMouse, .Control = "chkSupportWheelMouse", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 28, .ThenRun = &F::chkSupportWheelMouse_Click},
    {.Setting = setting::CheckVersionAtStartup, .Control = "chkLatestVersionCheck", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 31},
    {.Setting = setting::UseControlPanelWheelSetting, .Control = "chkUseControlPanelSetting", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 29, .ThenRun = &F::chkUseControlPanelSetting_Click},
    {.Setting = setting::WheelMouseLines, .Control = "txtMouseLines", .ReadRule = Read::Text, .WriteRule = Write::Trimmed, .WritePlace = 30},
    {.Setting = setting::ControlIndentLeft, .Control = "txtControlIndentLeft", .ReadRule = Read::Number, .WriteRule = Write::Trimmed, .WritePlace = 32},
    {.Setting = setting::ControlIndentTop, .Control = "txtControlIndentTop", .ReadRule = Read::Number, .WriteRule = Write::Trimmed, .WritePlace = 33},
    {.Setting = setting::UseOwnToolbar, .Control = "chkUseOwnToolbar", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 38},
    {.Setting = setting::UseOwnMenu, .Control = "chkUseOwnMenu", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 39},
    {.Setting = setting::ModuleHeaders, .Control = "chkModuleHeader", .ReadRule = Read::StateOr, .WriteRule = Write::Unwritten},
    {.Setting = setting::ClearClipboardOnPaste, .Control = "chkClearClipboardOnPaste", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 40},
    {.Setting = setting::BlankLineOnCopy, .Control = "chkAddBlankLineOnCopy", .ReadRule = Read::StateOr, .WriteRule = Write::State, .WritePlace = 41},
    {.Setting = setting::HeaderName, .Control = "lvwHeaderFields", .Row = "Name", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 42},
    {.Setting = setting::HeaderDescription, .Control = "lvwHeaderFields", .Row = "Description", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 43},
    {.Setting = setting::HeaderParameters, .Control = "lvwHeaderFields", .Row = "Parameters", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 44},
    {.Setting = setting::HeaderReturns, .Control = "lvwHeaderFields", .Row = "Returns", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 45},
    {.Setting = setting::HeaderCalledFrom, .Control = "lvwHeaderFields", .Row = "CalledFrom", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 46},
    {.Setting = setting::HeaderAuthor, .Control = "lvwHeaderFields", .Row = "Author", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 47},
    {.Setting = setting::HeaderDate, .Control = "lvwHeaderFields", .Row = "Date", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 48},
    {.Setting = setting::HeaderNote, .Control = "lvwHeaderFields", .Row = "Note", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 49},
    {.Setting = setting::HeaderHistory, .Control = "lvwHeaderFields", .Row = "History", .ReadRule = Read::Flag, .WriteRule = Write::Flag, .WritePlace = 50},
    // ... then the lists (LoadListsFromRegistry), and the Proc. Recoder page's rows, last of all
    // (RecoderSettings): loaded and written by the recoder options of the tool rows.
};

// OK writes the IDE's own "MDIMaximized" after its first 37 writes, as it always has.
constexpr int kWritesBeforeTheIdesOwn = 37;

static_assert(EachRow(kSettings, [](const SettingRow& row) { return (row.WriteRule == Write::Unwritten) == (row.WritePlace == 0); }),
              "a box OK writes without its .WritePlace in kSettings, or one that saves itself with one");
static_assert(PlacesWithoutGap(kSettings, [](const SettingRow& row) { return row.WritePlace; }),
              "a .WritePlace in kSettings given twice or left out");
static_assert(EachOnce(kSettings, [](const SettingRow& row) { return row.Setting.Key; }), "two boxes of kSettings load one setting");
static_assert(EachRow(kSettings, [](const SettingRow& row) { return row.ReadRule != Read::Flag || !row.Row.empty(); }),
              "a list row of kSettings without its .Row");
static_assert(AnyRow(kSettings, [](const SettingRow& row) { return row.WritePlace == kWritesBeforeTheIdesOwn; }),
              "kWritesBeforeTheIdesOwn is past OK's writes");

constexpr std::string_view kIdeKeyPath = "SOFTWARE\\Microsoft\\Visual Basic\\6.0";
constexpr std::string_view kMdiMaximized = "MDIMaximized";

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
  if (stored != (state == vb::vbChecked ? "1" : "0")) form.storedWords[std::string(row.Setting.Key)] = {stored, state};
  box.Value(state);
}

void LoadRow(frmGeneralOptions& form, const SettingRow& row) {
  switch (row.ReadRule) {
    case Read::StateOr: {
      const std::string stored = Options::ReadText(row.Setting.Key);
      if (vb::Trim(stored).empty())
        ControlOf<vb::CheckBox>(form, row.Control).Value(FlagOfText(row.Setting.Default).value_or(false) ? vb::vbChecked : vb::vbUnchecked);
      else
        LoadBox(form, row, stored);
      break;
    }
    case Read::State:
      LoadBox(form, row, Options::ReadText(row.Setting.Key));
      break;
    case Read::StateIfPair: {
      auto& box = ControlOf<vb::CheckBox>(form, row.Control);
      if (ControlOf<vb::CheckBox>(form, row.Pair).Value() != vb::vbUnchecked) {
        box.Enabled(true);
        LoadBox(form, row, Options::ReadText(row.Setting.Key));
      } else {
        box.Enabled(false);
      }
      break;
    }
    case Read::TrueOnly:
      ControlOf<vb::CheckBox>(form, row.Control)
          .Value(vb::Trim(Options::ReadText(row.Setting.Key)) == "True" ? vb::vbChecked : vb::vbUnchecked);
      break;
    case Read::Tabs: {
      const long tabs = ReadNumberOption(row.Setting.Key);
      if (tabs >= 1) ControlOf<vb::EditControl>(form, row.Control).Text(vb::CStr(tabs));
      break;
    }
    case Read::Number:
      ControlOf<vb::EditControl>(form, row.Control).Text(vb::CStr(ReadNumberOption(row.Setting.Key)));
      break;
    case Read::Text:
      ControlOf<vb::EditControl>(form, row.Control).Text(Options::ReadText(row.Setting.Key, row.Setting.Default));
      break;
    case Read::Flag:
      ControlOf<vb::ListView>(form, row.Control)
          .ListItems()
          .Item(row.Row)
          .Checked(row.Setting.Default.empty()
                       ? Options::ReadFlag(row.Setting.Key)
                       : Options::ReadFlag(row.Setting.Key, FlagOfText(row.Setting.Default).value_or(false)));
      break;
  }
}

std::string StoredText(frmGeneralOptions& form, const SettingRow& row) {
  const auto checked = [&](std::string_view name) {
    return ControlOf<vb::CheckBox>(form, name).Value() == vb::vbChecked;
  };
  switch (row.WriteRule) {
    case Write::State:
      return form.CheckBoxSetting(row.Setting.Key, ControlOf<vb::CheckBox>(form, row.Control),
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
  if (row.WriteRule != Write::Unwritten) Options::WriteText(row.Setting.Key, StoredText(form, row));
}

// OK's writes from place `first` to `last`, in their order.
void WriteRows(frmGeneralOptions& form, int first, int last) {
  for (int place = first; place <= last; ++place)
    for (const SettingRow& row : kSettings)
      if (row.WritePlace == place) WriteRow(form, row);
}

// The Proc. Recoder page's rows, in the page's order: each a list row read and written by the flag
// rule, with its option's default.
std::vector<SettingRow> RecoderSettings() {
  std::vector<SettingRow> rows;
  for (const RecoderOption& option : RecoderPageRows())
    rows.push_back({.Setting = {option.Key, option.Default ? "1" : "0"}, .Control = "lvwProcRecoder", .Row = option.RowKey,
                    .ReadRule = Read::Flag, .WriteRule = Write::Flag});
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
  for (const SettingRow& row : kSettings) {
    vb::Guard(kForm, "Load_Options_From_Registry", [&] { LoadRow(*this, row); });
    if (row.ThenRun) (this->*row.ThenRun)();
  }
  LoadListsFromRegistry();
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
    WriteRows(*this, 1, kWritesBeforeTheIdesOwn);
    SetRegistryValue(reg::HKEY_CURRENT_USER, kIdeKeyPath, kMdiMaximized, reg::REG_SZ,
                     chkMaxForms.Value() == vb::vbChecked ? "1" : "0");
    WriteRows(*this, kWritesBeforeTheIdesOwn + 1, static_cast<int>(std::size(kSettings)));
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
