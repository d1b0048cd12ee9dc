// frmGeneralOptions: the rows of the pages' fixed lists, which the load and OK find by key, and
// the Proc. Recoder page.
#include <string>

#include "core/RecoderPopupLayout.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "registry/Settings.h"
#include "vbrt/runtime/ErrorConvention.h"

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

constexpr std::string_view kStandardElements[] = {"<Date>", "<Author>", "<Project>"};

// A row that cannot be added is left out.
void AddRow(vb::ListView& list, std::string_view key, std::string_view text) {
  vb::Try([&] { list.ListItems().Add(0, std::string(key), std::string(text)); });
}

}  // namespace

void frmGeneralOptions::LoadHeaderFields() {
  for (const ListRow& row : kHeaderFields) AddRow(lvwHeaderFields, row.Key, row.Text);
}

// One row per option of the code window's recoder popup, in the popup's order.
void frmGeneralOptions::LoadProcRecoderList() {
  for (const RecoderOption& row : RecoderPageRows()) AddRow(lvwProcRecoder, row.RowKey, row.RowText);
}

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
