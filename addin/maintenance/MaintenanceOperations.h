// The Code Maintenance operations: their list texts, item keys and settings keys, one row each,
// in list order. The Code Maintenance window and its options window fill their lists from it,
// and a run reads its ticks through it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "forms/Form.h"
#include "forms/ListView.h"

namespace qv {

enum class Operation {
  IndentCode,
  Comments,
  SortProcedures,
  InvertLineNumbers,
  VariablePrefixes,
  UnusedVariables,
  UpdateCalledFrom,
  UnusedProcedures,
  RemoveAllComments,
};

struct OperationRow {
  Operation Op;
  std::string_view ListText;
  std::string_view KeySuffix;
  std::string_view ModuleKey;
  std::string_view ProjectKey;
  // The value of a key that was never written; none: the key must be there.
  std::optional<bool> Missing;
};

inline constexpr std::array<OperationRow, 9> kOperations{{
    {Operation::IndentCode, "Indent Code", "Indent Code", "CMMIC104", "CMPIC109", std::nullopt},
    {Operation::Comments, "Comments", "Comments", "CMMFC100", "CMPFC105", std::nullopt},
    {Operation::SortProcedures, "Sort Procedures", "Sort Procedures", "CMMSP103", "CMPSP108", std::nullopt},
    {Operation::InvertLineNumbers, "Invert LineNumbers", "Invert LineNumbers", "CMMLN102", "CMPLN107", std::nullopt},
    {Operation::VariablePrefixes, "Report on Variable Prefixes", "Variable Prefixes", "ewqrqewrqwer421erewqr",
     "dghdghfghdfg395srthrthgh", false},
    {Operation::UnusedVariables, "Report on Unused Variables", "Unused Variables", "rfwerferfwerf423dferferf",
     "ewrwerewrc420qwercqwr", false},
    {Operation::UpdateCalledFrom, "Update 'Called From' Header Field", "Update Called From", "dsfgfdgf425dsgfesgf",
     "erwtwertwr422ergtergtwer", false},
    {Operation::UnusedProcedures, "Report on Unused Procedures", "Unused Procedures", "gnfdv454sadfsdfs",
     "xsjbsfd456bvsbv", false},
    {Operation::RemoveAllComments, "Remove All Comments", "Remove All Comments", "sd456ggn2345abg",
     "saeruigh567aeilrbg57falsbgu", false},
}};

inline constexpr std::string_view kTargetProject = "Project";
inline constexpr std::string_view kTargetModule = "Module";

// Settings of the window beside the ticks: the default target ("0" Project, "1" Module) and
// whether a run shows the progress window ("1"/"0").
inline constexpr std::string_view KeyDefaultTarget = "CMDT99";
inline constexpr std::string_view KeyShowProgress = "sfdgsfdg624fdzgdfg";

// "Module Indent Code", "Project Update Called From" ...
std::string OperationItemKey(std::string_view target, const OperationRow& row);
std::string_view OperationSettingsKey(std::string_view target, const OperationRow& row);

// The operation list of both windows: a check box on every item, one column "Options", and no
// editing of an item's text.
void SetUpOperationList(vb::ListView& list, long columnWidth);

// Both windows keep one size: a resize sets it back.
void KeepFixedSize(vb::Form& window, long width, long height);

// Fills the list with the target's nine operations, ticked as stored; any other target leaves it
// empty. A key that cannot be read as a flag stops the fill with the error window.
void LoadOptionsIntoListview(vb::ListView& list, std::string_view target);

// The ticks of a filled list, read once, by item key.
struct OperationTicks {
  std::array<bool, 9> On{};
  bool operator[](Operation op) const { return On[static_cast<std::size_t>(op)]; }
  int Count() const;
};
OperationTicks ReadTicks(const vb::ListView& list, std::string_view target);

}  // namespace qv
