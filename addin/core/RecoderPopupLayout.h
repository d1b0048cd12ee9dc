// The code window's "Pr&oc. Re-Coder" popup as data: its groups (the popup itself and its
// sub-popups, in their order), what one recoder command's item is (each recoder tool row holds
// one), and the options that show the items, which are also the rows of General Options' Proc.
// Recoder page. The popup's builder and that page both walk these, so a command's row is the one
// place that puts it in both. Each item of the popup carries, as its Tag, the text of the page's
// row that shows it, for whoever meets the item hidden to say where it is ticked.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/ToolKeys.h"

namespace qv {

// The options that show the popup's items ("True"/"False" in section "Options") that the defaults'
// version steps write as well, each a setting's key like any other (SettingKey); an option no step
// writes is named in its command's row alone, checked so where the rows compile.
inline constexpr std::string_view OptionRecoderHeader = SettingKey("e271der");
inline constexpr std::string_view OptionRecoderStandardErrors = SettingKey("t272ad");
inline constexpr std::string_view OptionRecoderCustomErrors = SettingKey("Pcl273oer");
inline constexpr std::string_view OptionRecoder5LineComment = SettingKey("xdci274t");
inline constexpr std::string_view OptionRecoder3LineComment = SettingKey("Re275sdfgnt");
inline constexpr std::string_view OptionRecoderCommentBlock = SettingKey("ERPrerg276sdk");
inline constexpr std::string_view OptionRecoderUncommentBlock = SettingKey("Prh277shtyadck");
inline constexpr std::string_view OptionRecoderLowerCase = SettingKey("RT290Ygs");
inline constexpr std::string_view OptionRecoderUpperCase = SettingKey("Prs280erg");
inline constexpr std::string_view OptionRecoderProperCase = SettingKey("fgsdfg350sdfgsfg");
inline constexpr std::string_view OptionRecoderAutoWith = SettingKey("sergseg349dfvg");
inline constexpr std::string_view OptionRecoderSortLines = SettingKey("rtdhnty370sergkmujs");
inline constexpr std::string_view OptionRecoderAddLineNumbers = SettingKey("sregsg745okfioasdfgsdfg");
inline constexpr std::string_view OptionRecoderRemoveLineNumbers = SettingKey("ertertwert391ewrtwertwert");
inline constexpr std::string_view OptionRecoderSplitLine = SettingKey("edfdf392sdfgdfsg");
inline constexpr std::string_view OptionRecoderJoinLines = SettingKey("edfdfsdffgdfwwsdg");

// The popup's groups in the popup's order: the popup itself, then its sub-popups.
enum class RecoderGroup { Popup, StandardErrors, CustomErrors, Comments, SelectionCase, Misc };

// An option that shows items of the popup, and its row on the Proc. Recoder page: the row's key
// (by which the dialog's load and OK find it), the text the row shows, and whether a store that
// lacks the option ticks the row.
struct RecoderOption {
  std::string_view Key;
  std::string_view RowKey;
  std::string_view RowText;
  bool Default = false;
};

// A recoder command's item in the popup: its place among the popup's items (1 first), caption and
// group, and its own option; an item without one (the Standard Errors items) follows its group's.
// The item shows the command's face, its tool row's Face. A Standard Errors item also names its
// click handler, as the error report of a failed click shows it ("evtCode_ShowErrorCode_Click");
// the other items' clicks report nothing of their own and name none.
struct RecoderItem {
  int Place = 0;
  std::string_view Caption;
  RecoderGroup Group = RecoderGroup::Popup;
  RecoderOption Option = {};
  std::string_view Handler = {};
};

struct RecoderGroupRow {
  RecoderGroup Group;
  std::string_view Caption;  // the sub-popup's; empty for the popup itself
  RecoderOption Option;      // the option of the whole group, where it has one
  // How an item's own option is read, and how the test whether every option is off reads it: as
  // text only exactly "False" is off; as a Boolean "0" is too, and a value that does not convert
  // fails.
  bool TextReading;
  bool AllOffTextReading;
};

std::span<const RecoderGroupRow> RecoderGroups();

struct ToolRow;
// The recoder commands of a group, in the popup's order.
std::vector<const ToolRow*> RecoderItemsOf(RecoderGroup group);
// The Proc. Recoder page's rows, in its order: per group, the group's option, else its items' own.
std::vector<RecoderOption> RecoderPageRows();
// The option that shows a recoder command's item, and so the page's row that governs it: the
// item's own, else its group's.
const RecoderOption& RecoderOptionOf(const ToolRow& tool);
// The row of a group.
const RecoderGroupRow& RecoderGroupOf(RecoderGroup group);

}  // namespace qv
