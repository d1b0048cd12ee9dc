// modGeneral's defaults: the first-run and upgrade run over the default rows, the conversions of
// old keys, the tools and placements that joined late, and the lookups between placement flag
// names and captions.
#include "core/modGeneral.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DefaultLists.h"
#include "core/DefaultSettings.h"
#include "core/ToolIdentity.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modGeneral";
// Defaults no stored value takes, to tell "never set" from every real value.
constexpr std::string_view kNotFoundSentinel = "not_found";
constexpr std::string_view kMissingSentinel = "Missing";
// The text of an option that is there but reads as no text; equal to no default.
constexpr std::string_view kUnreadableSentinel = "\x01unreadable";

std::string Concat(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  return s.append(a).append(b);
}

// The first failure of the run to bring the store up to date: what it tells once it is over.
std::optional<vb::VbError>& FirstUnsaved() {
  static std::optional<vb::VbError> failure;
  return failure;
}

void NoteUnsaved(const std::optional<vb::VbError>& failure) {
  if (failure && !FirstUnsaved()) FirstUnsaved() = failure;
}

// One write to "Options"; true when it reached the store. A failure goes on to the next write, and
// is told at the end of the run.
bool SaveOption(std::string_view key, std::string_view suffix, std::string_view value) {
  const auto failure = vb::Try([&] { vb::SaveSetting(gstrAppName, SectionOptions, Concat(key, suffix), value); });
  NoteUnsaved(failure);
  return !failure;
}

// The marker (or a step) as a version in thousandths: "3.3" is 3300, so that marker and step
// compare as versions. It reads what an older version, another locale or a person may have left:
// blanks around it, a leading letter ("v3.3"), leading zeros ("03.3"), a major of several digits
// ("10.0"), a third part ("3.3.0", not counted) and any one character between major and minor
// (the user's decimal separator, "3,3"); one number alone is that major ("3"). Blank, or no number
// at all, reads as 0: a store never brought up to date.
long VersionNumber(std::string_view text) {
  std::string_view t = vb::TrimBlanksTabs(text);
  while (!t.empty() && ((t.front() >= 'A' && t.front() <= 'Z') || (t.front() >= 'a' && t.front() <= 'z'))) t.remove_prefix(1);
  auto digits = [&t] {
    const std::size_t end = std::min(t.find_first_not_of("0123456789"), t.size());
    const std::string_view run = t.substr(0, end);
    t.remove_prefix(end);
    return run;
  };
  std::string_view major = digits();
  if (major.empty()) return 0;
  major.remove_prefix(std::min(major.find_first_not_of('0'), major.size() - 1));
  if (major.size() > 6) return 999999000;  // past every step
  long version = 0;
  std::from_chars(major.data(), major.data() + major.size(), version);
  version *= 1000;
  if (t.size() < 2) return version;
  t.remove_prefix(1);
  long scale = 100;
  for (char c : digits().substr(0, 3)) {
    version += (c - '0') * scale;
    scale /= 10;
  }
  return version;
}

long PositionOf(std::string_view name) {
  long position = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), position);
  return error == std::errc() && end == name.data() + name.size() ? position : 0;
}

// A name of "Options" upper-cased, as the store compares names, with its text.
using StoredOption = std::pair<std::string, std::string>;

class DefaultsRun {
 public:
  // `before`: the options in the store before this run, the user's own or left by an earlier version
  // (none when they could not be read whole); `listsSet`: the list sections that held entries.
  DefaultsRun(long storedVersion, std::optional<std::vector<StoredOption>> before, std::vector<std::string_view> listsSet)
      : stored_(storedVersion), before_(std::move(before)), listsSet_(std::move(listsSet)) {
    if (before_) std::sort(before_->begin(), before_->end());
    // Needed only by an upgrade: a store with no version takes no earlier default for the add-in's,
    // and an up-to-date one runs no step.
    if (stored_ == 0 || stored_ >= VersionNumber(AddinVersion)) return;
    for (const DefaultSettingRow& row : DefaultSettingRows()) {
      if (row.Action == DefaultAction::Set) written_.push_back({vb::UCase(Concat(row.Key, row.Suffix)), VersionNumber(row.Step), row.Value});
      if (row.Action == DefaultAction::PlacementDefaults)
        for (const PlacementFlagRow& flag : FirstRunPlacementFlags(row.Step))
          written_.push_back({vb::UCase(Concat(flag.Key, flag.Suffix)), VersionNumber(row.Step), flag.Value});
    }
    std::sort(written_.begin(), written_.end(), [](const Written& a, const Written& b) { return a.name < b.name; });
  }

  // A step's writes and its marker are one transaction: an interrupted step leaves neither, and a
  // step with a failed write leaves the marker where it was, so the next connection runs it again.
  // After a failed step no later step moves the marker either.
  void RunStep(std::string_view step, std::span<const DefaultSettingRow> rows) {
    if (!(VersionNumber(step) > stored_)) return;
    bool ok = true;
    const auto failure = vb::Try([&] {
      reg::Transaction transaction;
      for (const DefaultSettingRow& row : rows) ok = Apply(row) && ok;
      if (ok && markerMayAdvance_) ok = SaveOption(KeyVersionMarker, {}, step);
      transaction.Commit();
    });
    NoteUnsaved(failure);
    if (failure || !ok) markerMayAdvance_ = false;
  }

  // Part of the upgrade from 2.3: when it fails, the marker must not pass 2.3.
  void ConvertMsgBoxBuilder() {
    if (stored_ != VersionNumber(MsgBoxBuilderConversionVersion)) return;
    std::string old;
    bool ok = !vb::Try([&] { old = Options::ReadText(OldMsgBoxBuilderKey, kNotFoundSentinel); });
    if (ok && old != kNotFoundSentinel) {
      const auto failure = vb::Try([&] {
        reg::Transaction transaction;
        for (const PlacementFlagRow& row : MsgBoxBuilderConversionRows())
          ok = SetDefault(row.Key, row.Suffix, row.Value) && ok;
        transaction.Commit();
      });
      NoteUnsaved(failure);
      ok = ok && !failure;
    }
    if (!ok) markerMayAdvance_ = false;
  }

 private:
  bool Apply(const DefaultSettingRow& row) const {
    switch (row.Action) {
      case DefaultAction::Set:
        return SetDefault(row.Key, row.Suffix, row.Value);
      case DefaultAction::PlacementDefaults: {
        bool ok = true;
        for (const PlacementFlagRow& flag : FirstRunPlacementFlags(row.Step))
          ok = SetDefault(flag.Key, flag.Suffix, flag.Value) && ok;
        return ok;
      }
      case DefaultAction::VariablePrefix: {
        const auto failure = vb::Try([&] {
          if (vb::GetSetting(gstrAppName, SectionVariablePrefixes, row.Key, kMissingSentinel) == kMissingSentinel)
            vb::SaveSetting(gstrAppName, SectionVariablePrefixes, row.Key, row.Value);
        });
        NoteUnsaved(failure);
        return !failure;
      }
      case DefaultAction::ToolOrder: {
        bool ok = true;
        for (std::string_view key : ToolsOfStep(row.Step)) {
          ok = AppendToolOrderEntry(SectionMenuOrder, Concat(key, SuffixMenu)) && ok;
          ok = AppendToolOrderEntry(SectionToolbarOrder, Concat(key, SuffixToolbar)) && ok;
        }
        return ok;
      }
      case DefaultAction::WordCompleteDefaults:
        return ListSet(SectionWordComplete) || CreateDefaultsWordComplete();
      case DefaultAction::VariablePrefixDefaults:
        return ListSet(SectionVariablePrefixes) || CreateDefaultVariablePrefixes();
      case DefaultAction::HotKeyDefaults:
        return ListSet(SectionHotKeys) || CreateDefaultHotKeys();
      case DefaultAction::OrderDefaults:
        return ListSet(SectionMenuOrder) || ListSet(SectionToolbarOrder) || CreateDefaultMenusToolbarOrder();
    }
    return false;
  }

  // A value present before the run is the user's and kept; only a missing one takes its default.
  // Where the marker says a step ran, a value still as that step wrote it is the add-in's own
  // default (or what a run cut short left), not a choice of the user's, and takes the later step's.
  bool SetDefault(std::string_view key, std::string_view suffix, std::string_view value) const {
    const std::string name = vb::UCase(Concat(key, suffix));
    if (const std::optional<std::string> present = Before(name)) {
      const auto [first, last] = std::equal_range(written_.begin(), written_.end(), Written{name, 0, {}},
                                                  [](const Written& a, const Written& b) { return a.name < b.name; });
      const bool earlierDefault =
          std::any_of(first, last, [&](const Written& w) { return w.step <= stored_ && w.value == *present; });
      if (!earlierDefault) return true;
    }
    return SaveOption(key, suffix, value);
  }

  // The option's text before the run; none when it was missing. When "Options" could not be read
  // whole (a value in it that reads as no text), the option is asked alone, and one that does not
  // read is there all the same: the user's, never an earlier default.
  std::optional<std::string> Before(const std::string& name) const {
    if (before_) {
      const auto present = std::lower_bound(before_->begin(), before_->end(), StoredOption{name, {}});
      if (present == before_->end() || present->first != name) return std::nullopt;
      return present->second;
    }
    std::string text;
    if (vb::Try([&] { text = Options::ReadText(name, kMissingSentinel); })) return std::string(kUnreadableSentinel);
    if (text == kMissingSentinel) return std::nullopt;
    return text;
  }

  // A list the user already has is theirs: its defaults are written only into a list never made.
  bool ListSet(std::string_view section) const {
    return std::find(listsSet_.begin(), listsSet_.end(), section) != listsSet_.end();
  }

  // What a step writes into "Options": the name upper-cased, the step, the value.
  struct Written {
    std::string name;
    long step;
    std::string_view value;
  };

  long stored_;
  std::optional<std::vector<StoredOption>> before_;
  std::vector<Written> written_;
  std::vector<std::string_view> listsSet_;
  bool markerMayAdvance_ = true;
};

// The options in the store before the run, the marker aside: kept whatever the marker says, since
// a marker left in a form an older reader took for no version at all reset them all. None when the
// section does not read whole; each option is then asked alone.
std::optional<std::vector<StoredOption>> SetBeforeRun() {
  std::vector<StoredOption> options;
  const auto failure = vb::Try([&] {
    for (auto& [name, value] : ReadList(SectionOptions))
      if (!vb::IEquals(name, KeyVersionMarker)) options.emplace_back(vb::UCase(name), std::move(value));
  });
  if (failure) return std::nullopt;
  return options;
}

// The list sections that already hold entries.
std::vector<std::string_view> ListsBeforeRun() {
  std::vector<std::string_view> sections;
  for (std::string_view section :
       {SectionVariablePrefixes, SectionWordComplete, SectionHotKeys, SectionMenuOrder, SectionToolbarOrder})
    // A list that does not read whole holds entries all the same.
    if (vb::Try([&] {
          if (!ReadList(section).empty()) sections.push_back(section);
        }))
      sections.push_back(section);
  return sections;
}

// Every run: a store that still names Menu Copier the old way gets the new key and keeps the old
// placement flags. The old keys go only once the new ones are written, so a failed write loses
// nothing and the next connection tries again.
void ConvertMenuCopier() {
  NoteUnsaved(vb::Try([] {
    if (Options::ReadText(OldMenuCopierKey, kNotFoundSentinel) == kNotFoundSentinel) return;
    reg::Transaction transaction;
    const std::string menu = Options::ReadText(Concat(OldMenuCopierKey, SuffixMenu), FlagFalse);
    const std::string toolbar = Options::ReadText(Concat(OldMenuCopierKey, SuffixToolbar), FlagFalse);
    bool ok = SaveOption(MenuCopierKey, {}, FlagTrue);
    ok = SaveOption(MenuCopierKey, SuffixMenu, menu) && ok;
    ok = SaveOption(MenuCopierKey, SuffixToolbar, toolbar) && ok;
    if (ok) {
      for (std::string_view suffix : {std::string_view(), SuffixMenu, SuffixToolbar})
        vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, Concat(OldMenuCopierKey, suffix)); });
    }
    transaction.Commit();
  }));
}

// Every run: a tool that joined after the last version step starts off wherever the store holds
// nothing of it. Each of its placement flags that is missing is written "False", with its order
// entries; a flag the store holds is the user's, set before the tool's first run or since, and
// stays. The menu flag is written last, so that a run cut short leaves one missing and the next
// connection finishes the tool.
void AddLateTool(const ToolRow& tool) {
  vb::Try([&] {
    const std::string menuFlag = PlacementFlag(tool.Key, SuffixMenu);
    const std::string toolbarFlag = PlacementFlag(tool.Key, SuffixToolbar);
    const bool menuMissing = tool.OnMenu && !Options::Holds(menuFlag);
    const bool toolbarMissing = !Options::Holds(toolbarFlag);
    if (!menuMissing && !toolbarMissing) return;
    reg::Transaction transaction;
    bool ok = (!tool.OnMenu || AppendToolOrderEntry(SectionMenuOrder, menuFlag)) &&
              AppendToolOrderEntry(SectionToolbarOrder, toolbarFlag);
    if (ok && toolbarMissing) ok = SaveOption(tool.Key, SuffixToolbar, FlagFalse);
    if (ok && menuMissing) SaveOption(tool.Key, SuffixMenu, FlagFalse);
    transaction.Commit();
  });
}

// The same for a context placement that joined after the last step and is not switched on at
// every connection: its flag is added "False" when missing, so that the Add-ins Display page finds
// it and the tool stays off until the user ticks it.
void AddLatePlacement(const ContextPlacementRow& placement) {
  vb::Try([&] {
    if (Options::ReadText(Concat(placement.Key, placement.Suffix), kMissingSentinel) != kMissingSentinel) return;
    SaveOption(placement.Key, placement.Suffix, FlagFalse);
  });
}

bool IsPlacementName(std::string_view name, std::string_view toolKey, std::string_view suffix) {
  return name.size() == toolKey.size() + suffix.size() && name.starts_with(toolKey) && name.ends_with(suffix);
}

}  // namespace

void CreateDefaultSettings() {
  // What fails is skipped, and the marker keeps the store's true state, so that the next connection
  // writes what this one could not; the first failure is told once the run is over. A run with
  // steps to take is one transaction besides, so that a first run costs one flush to disk, not
  // hundreds; one with none takes no write lock unless it has a value to change.
  FirstUnsaved().reset();
  // The lists the steps write report their own failures; one of the store's is the run's and told
  // with it, once.
  struct Reporting {
    vb::ErrorReporter previous;
    bool restored = false;
    void Restore() {
      if (!std::exchange(restored, true)) vb::SetErrorReporter(std::move(previous));
    }
    ~Reporting() { Restore(); }
  } reporting;
  reporting.previous = vb::SetErrorReporter([&reporting](const vb::VbError& error) {
    if (error.Number == vb::vbErrPathFileAccess) NoteUnsaved(error);
    else reporting.previous(error);
  });
  NoteUnsaved(vb::Try([] {
    std::string marker;
    vb::Try([&] { marker = Options::ReadText(KeyVersionMarker); });
    std::optional<reg::Transaction> wholeRun;
    if (VersionNumber(marker) < VersionNumber(AddinVersion)) wholeRun.emplace();
    DefaultsRun run(VersionNumber(marker), SetBeforeRun(), ListsBeforeRun());

    const auto rows = DefaultSettingRows();
    for (auto first = rows.begin(); first != rows.end();) {
      const std::string_view step = first->Step;
      const auto last = std::find_if(first, rows.end(), [&](const DefaultSettingRow& r) { return r.Step != step; });
      run.RunStep(step, {first, last});
      first = last;
      if (step == "2.2") ConvertMenuCopier();
      if (step == MsgBoxBuilderConversionVersion) run.ConvertMsgBoxBuilder();
    }

    for (const ToolRow& tool : Tools())
      if (tool.FirstRun.Step.empty()) AddLateTool(tool);

    NoteUnsaved(vb::Try([] {
      std::optional<reg::Transaction> transaction;
      for (const PlacementFlagRow& row : ForcedPlacements()) {
        std::optional<std::string> held;
        vb::Try([&] { held = Options::ReadText(Concat(row.Key, row.Suffix), kMissingSentinel); });
        if (held == row.Value) continue;
        if (!transaction) transaction.emplace();
        SaveOption(row.Key, row.Suffix, row.Value);
      }
      for (const ContextPlacementRow& placement : ContextPlacements())
        if (placement.FirstRun.Step.empty()) AddLatePlacement(placement);
      if (transaction) transaction->Commit();
    }));
    if (wholeRun) wholeRun->Commit();
  }));
  SetDefaultsUnsaved(FirstUnsaved().has_value());
  reporting.Restore();
  if (const std::optional<vb::VbError>& failure = FirstUnsaved())
    vb::ReportError(vb::VbError(failure->Number, {},
                                failure->Description +
                                    " The add-in's settings could not all be saved: this session uses their defaults, "
                                    "and the next start saves them."),
                    kModule, "CreateDefaultSettings");
}

bool CreateDefaultVariablePrefixes() {
  return ReplaceList(kModule, "CreateDefaultVariablePrefixes", [] {
    vb::Try([] { vb::DeleteSetting(gstrAppName, SectionVariablePrefixes); });
    for (const VariablePrefixRow& row : DefaultVariablePrefixes())
      vb::SaveSetting(gstrAppName, SectionVariablePrefixes, row.Prefix, row.Type);
  });
}

bool CreateDefaultHotKeys() {
  // Reports nothing: a failing write is skipped and the next row written.
  bool ok = true;
  const auto failure = vb::Try([&] {
    const std::string path = SettingsSubkeyPath(SubtreeHotKeys);
    reg::Transaction transaction;
    for (const HotKeyRow& row : DefaultHotKeys()) {
      const std::string value = std::to_string(row.KeyCode) + "/" + std::to_string(row.Modifiers);
      ok = SetRegistryValue(reg::HKEY_CURRENT_USER, path, row.ToolKey, reg::REG_SZ, value) && ok;
    }
    transaction.Commit();
  });
  return ok && !failure;
}

bool CreateDefaultsWordComplete() {
  return WriteList(kModule, "CreateDefaultsWordComplete", [] {
    for (const WordCompleteRow& row : DefaultWordCompleteEntries())
      vb::SaveSetting(gstrAppName, SectionWordComplete, row.Typed, row.Replacement);
  });
}

bool CreateDefaultMenusToolbarOrder() {
  return ReplaceList(kModule, "CreateDefaultMenusToolbarOrder", [] {
    vb::Try([] { vb::DeleteSetting(gstrAppName, SectionMenuOrder); });
    vb::Try([] { vb::DeleteSetting(gstrAppName, SectionToolbarOrder); });
    long position = 0;
    for (const ToolRow& tool : Tools())
      if (tool.OnMenu)
        vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(++position), Concat(tool.Key, SuffixMenu));
    position = 0;
    for (const ToolRow& tool : Tools())
      vb::SaveSetting(gstrAppName, SectionToolbarOrder, std::to_string(++position), Concat(tool.Key, SuffixToolbar));
  });
}

bool AppendToolOrderEntry(std::string_view section, std::string_view placementFlagName) {
  // Readers take an order list in store order, so a new entry goes last; its name is one past the
  // highest position in use, so no entry of the user's is overwritten.
  return !vb::Try([&] {
    long last = 0;
    for (const auto& [name, value] : ReadList(section)) {
      if (value == placementFlagName) return;
      last = std::max(last, PositionOf(name));
    }
    vb::SaveSetting(gstrAppName, section, std::to_string(last + 1), placementFlagName);
  });
}

std::string GetAddinNameFromRegValue(std::string_view regValue) {
  return vb::Guard(kModule, "GetAddinNameFromRegValue", std::string(), [&] {
    for (const ToolRow& tool : Tools()) {
      if (IsPlacementName(regValue, tool.Key, SuffixToolbar) ||
          (tool.OnMenu && IsPlacementName(regValue, tool.Key, SuffixMenu)))
        return std::string(tool.Caption);
    }
    for (const NamedPlacementRow& named : NamedPlacements())
      if (IsPlacementName(regValue, named.Key, named.Suffix)) return std::string(named.Caption);
    return std::string();
  });
}

std::string GetRegValueFromAddinName(std::string_view addinName, std::string_view listType) {
  return vb::Guard(kModule, "GetRegValueFromAddinName", std::string(), [&] {
    const auto tool = std::find_if(Tools().begin(), Tools().end(),
                                   [&](const ToolRow& row) { return row.Caption == addinName; });
    std::string name(tool == Tools().end() ? std::string_view() : tool->Key);
    if (listType == "Menu") name.append(SuffixMenu);
    else if (listType == "Toolbar") name.append(SuffixToolbar);
    return name;
  });
}

}  // namespace qv
