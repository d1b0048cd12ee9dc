/*
 * Fills the check list of operations from kOperations and reads its ticks back.
 * LoadOptionsIntoListview gives each row an item key made of target and suffix, and ReadTicks
 * looks the items up by that same key, so it needs the target the list was last filled for.
 */
#include "maintenance/MaintenanceOperations.h"

#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

std::string OperationItemKey(std::string_view target, const OperationRow& row) {
  std::string key(target);
  key.append(" ").append(row.KeySuffix);
  return key;
}

std::string_view OperationSettingsKey(std::string_view target, const OperationRow& row) {
  return target == kTargetProject ? row.ProjectKey : row.ModuleKey;
}

void SetUpOperationList(vb::ListView& list, long columnWidth) {
  list.Checkboxes(true);
  list.View(vb::lvwReport);
  list.ColumnHeaders().Add(0, "", "Options", columnWidth);
  list.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
}

void KeepFixedSize(vb::Form& window, long width, long height) {
  vb::Try([&] {
    if (window.WindowState() != 0) return;
    // Only a side that differs is set, so a call from a resize handler does not set the same size
    // over and over.
    if (window.Width() != width) window.Width(width);
    if (window.Height() != height) window.Height(height);
  });
}

void LoadOptionsIntoListview(vb::ListView& list, std::string_view target) {
  vb::Guard("modGeneral", "LoadOptionsIntoListview", [&] {
    list.ListItems().Clear();
    if (target != kTargetProject && target != kTargetModule) return;
    for (const OperationRow& row : kOperations) {
      vb::ListItem& item = list.ListItems().Add(0, OperationItemKey(target, row), std::string(row.ListText));
      const std::string_view key = OperationSettingsKey(target, row);
      // A key without a missing-key value is one the store must hold: missing, error 13 names it.
      item.Checked(row.Missing ? Options::ReadFlag(key, *row.Missing) : Options::ReadFlag(key));
    }
  });
}

int OperationTicks::Count() const {
  int count = 0;
  for (bool on : On) count += on ? 1 : 0;
  return count;
}

OperationTicks ReadTicks(const vb::ListView& list, std::string_view target) {
  OperationTicks ticks;
  // On is filled by row position but read by Operation value, so the rows of kOperations must
  // stand in the order of the enum: SortProcedures is value 2 and row 2.
  for (std::size_t i = 0; i < kOperations.size(); ++i)
    ticks.On[i] = list.ListItems().Item(OperationItemKey(target, kOperations[i])).Checked();
  return ticks;
}

}  // namespace qv
