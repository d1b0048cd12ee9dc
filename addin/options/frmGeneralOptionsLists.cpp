// frmGeneralOptions: the rows of the pages' fixed lists, which the load and OK find by key, and
// the Proc. Recoder page.
#include <string>

#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "registry/Settings.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmGeneralOptions";

struct ListRow {
  std::string_view Key;
  std::string_view Text;
};

// The procedure header's labelled fields, in the header's order.
constexpr ListRow kHeaderFields[] = {
    {"Name", "Name"},     {"Description", "Description"}, {"Parameters", "Parameters"},
    {"Returns", "Returns"}, {"CalledFrom", "Called From"}, {"Author", "Author"},
    {"Date", "Date"},     {"Note", "Note"},               {"History", "History"}};

// The procedure recoder's commands, in the order of the code window's popup.
constexpr ListRow kRecoderCommands[] = {
    {"Header", "Procedure Header"},
    {"Standard Errors", "Standard Errors"},
    {"Custom Errors", "Custom Errors"},
    {"5 Line", "5 Line Comment"},
    {"3 Line", "3 Line Comment"},
    {"Comm Block", "Comment Block"},
    {"Uncomm Block", "Uncomment Block"},
    {"lcase", "Selection Lower Case"},
    {"ucase", "Selection Upper Case"},
    {"proper", "Selection Proper Case"},
    {"AutoWith", "Auto With"},
    {"SortLines", "Sort Lines"},
    {"AddLineNumbers", "Add Line Numbers"},
    {"RemoveLineNumbers", "Remove Line Numbers"},
    {"LineSplitter", "Split Line"},
    {"JoinLines", "Join Lines"},
    {"ReverseString", "Reverse String"},
    {"MoveDims", "Move Declarations"},
    {"FormatProcedure", "Format Procedure"}};

constexpr std::string_view kStandardElements[] = {"<Date>", "<Author>", "<Project>"};

// A row that cannot be added is left out.
template <size_t N>
void AddRows(vb::ListView& list, const ListRow (&rows)[N]) {
  for (const ListRow& row : rows)
    vb::Try([&] { list.ListItems().Add(0, std::string(row.Key), std::string(row.Text)); });
}

}  // namespace

void frmGeneralOptions::LoadHeaderFields() { AddRows(lvwHeaderFields, kHeaderFields); }

void frmGeneralOptions::LoadProcRecoderList() { AddRows(lvwProcRecoder, kRecoderCommands); }

void frmGeneralOptions::LoadStandardElements() {
  vb::Try([&] {
    for (std::string_view element : kStandardElements) cboStandardElements.AddItem(std::string(element));
    cboStandardElements.ListIndex(0);
  });
}

void frmGeneralOptions::LoadVariablePrefixes() {
  vb::Guard(kForm, "LoadVariablePrefixes", [&] {
    for (const auto& [prefix, type] : ReadList(SectionVariablePrefixes)) {
      vb::ListItem& row = lvwVariablePrefixes.ListItems().Add(0, {}, prefix);
      row.SubItems(1, type);
    }
  });
}

void frmGeneralOptions::SetTabs5(bool show) {
  vb::Guard(kForm, "SetTabs5", [&] {
    ShowPage(show, {&lvwProcRecoder}, {&tabOptions, &fraProcRecoder, &lvwProcRecoder, &cmdOK, &cmdCancel},
             {{fraProcRecoder, "Pr&oc Recoder"}}, lvwProcRecoder);
  });
}

// A click on a row, not a tick, marks the Add-ins Display page as changed, so OK asks about it.
void frmGeneralOptions::lvwProcRecoder_ItemClick(vb::ListItem&) {
  vb::Try([&] { cmdDisplayAddinsUpdate.Enabled(true); });
}

}  // namespace qv
