/*
 * Keeps standards and ignored mismatches as registry values of the current user, compares a form's
 * controls with them, and changes controls to meet them. The check writes report rows and the
 * apply reads them back by column position, so the two must agree on the columns. The apply takes
 * only the form, class, control and property from a row and reads the required value from the
 * store again. The store functions run under vb::Guard with an empty or false result as the
 * fallback, and replacing a project's standards happens inside a registry transaction.
 */
#include "analysis/modStandards.h"

#include <map>

#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/RegistryLists.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"
#include "forms/ListView.h"
#include "registry/Registry.h"
#include "vbide/designer/VBControl.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// Passed to vb::Guard with a procedure name that often differs from the C++ function's:
// ClearStandards passes cmdClear_Click, for example. Search for the text when tracing an error.
constexpr const char* kModule = "frmStandardsMonitor";
// Both names are part of the stored key paths, so changing one leaves the settings already saved
// under it out of reach.
constexpr std::string_view kStandardsTree = "Starxcn";
constexpr std::string_view kIgnoredTree = "sgssffgsfdgsdfgsdfgrth";

// Every value of a key as (name, data), up to the key's real end: a standard whose text happens
// to read "Not Found" is a value like any other and hides none after it.
StandardsList ReadValues(const std::string& key) {
  StandardsList rows;
  for (long index = 0;; ++index) {
    auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, index);
    if (EndOfValues(value)) break;
    rows.push_back({value[1], value[2]});
  }
  return rows;
}

// Every standard of a project, class by class, in store order.
std::vector<StandardRow> ReadProjectStandards(std::string_view project) {
  // The class is a subkey of the project, the property a value's name and the requirement its
  // data: a value Name with data txt under TextBox becomes the row TextBox, Name, txt.
  std::vector<StandardRow> rows;
  for (const std::string& cls : SubkeyNames(SettingsSubkeyPath(kStandardsTree, {project})))
    for (auto& value : ReadValues(SettingsSubkeyPath(kStandardsTree, {project, cls})))
      rows.push_back({cls, value[0], value[1]});
  return rows;
}

// Asking for the subkey at index 0 is enough to know whether there is one. A key holding only
// values counts as having none.
bool HasSubkey(const std::string& key) { return EnumRegistryKey(reg::HKEY_CURRENT_USER, key, 0) != NotFound; }

// Replaces the project's key by the rows; the caller holds the transaction.
void ReplaceStandards(std::string_view project, const std::vector<StandardRow>& rows) {
  const std::string projectKey = SettingsSubkeyPath(kStandardsTree, {project});
  // The class becomes part of a key path, so all names are checked before anything is deleted or
  // written.
  for (const StandardRow& row : rows) CheckKeyName(row.ControlType);
  // Deleting first removes standards that are missing from the rows; empty rows therefore leave
  // the project without standards. If two rows share class and property, the later one stands.
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, projectKey);
  for (const StandardRow& row : rows)
    WriteRegistryText(SettingsSubkeyPath(kStandardsTree, {project, row.ControlType}), row.Property, row.Value);
}

// The value the standard is compared with: a font's name, the control's name, or the value's text.
bool ReadActual(vbide::VBControl& control, std::string_view property, std::string& actual) {
  if (property == "Name") {
    actual = control.Name();
    return true;
  }
  vbide::ControlProperty* p = control.Properties().Find(property);
  // False makes the check and the apply pass over the standard, so a property the control does not
  // have is never a mismatch.
  if (!p) return false;
  if (p->Name() == "Font") {
    auto font = p->Object();
    if (!font) return false;
    actual = font->Name();
  } else {
    actual = p->Value().ToText();
  }
  return true;
}

// Reverses ControlNameShown: Text1(2) is split into the name Text1 and the index 2, and both must
// match, while a text without a bracket takes the first control of that name. Null when nothing
// matches.
vbide::VBControlRef FindControl(vbide::VBForm& form, const std::string& shown) {
  const bool member = shown.find('(') != std::string::npos;
  const std::string name = member ? GetControlName(shown) : shown;
  const long index = member ? GetControlIndex(shown) : -1;
  for (const vbide::VBControlRef& c : form.VBControls()) {
    if (c->Name() != name) continue;
    if (!member) return c;
    vbide::ControlProperty* p = c->Properties().Find("Index");
    if (p && p->Value().AsLong() == index) return c;
  }
  return nullptr;
}

}  // namespace

bool MeetsStandard(std::string_view property, std::string_view required, std::string_view actual) {
  // The prefix is compared with case: txt accepts txtName and txt itself, but not TxtName.
  if (property == "Name") return actual.substr(0, required.size()) == required && actual.size() >= required.size();
  if (property == "Font") return vb::LCase(actual) == vb::LCase(required);
  return actual == required;
}

bool SaveStandards(std::string_view project, const std::vector<StandardRow>& rows) {
  return vb::Guard(kModule, "SaveStandards", false, [&] {
    // A blank name is turned away before any key is touched.
    if (vb::Trim(project).empty()) return false;
    // Must span both the delete and the writes; an error in ReplaceStandards leaves the block
    // before Commit is reached.
    reg::Transaction transaction;
    ReplaceStandards(project, rows);
    transaction.Commit();
    return true;
  });
}

std::vector<std::string> StandardsProjectKeys() {
  return vb::Guard(kModule, "GetOtherProjects", std::vector<std::string>(),
                   [&] { return SubkeyNames(SettingsSubkeyPath(kStandardsTree)); });
}

std::vector<StandardRow> LoadStandards(std::string_view project) {
  return vb::Guard(kModule, "LoadSettingsForCurrentProject", std::vector<StandardRow>(), [&] {
    return ReadProjectStandards(project);
  });
}

void ClearStandards(std::string_view project) {
  vb::Guard(kModule, "cmdClear_Click",
            [&] { DeleteRegistryTree(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(kStandardsTree, {project})); });
}

void CopyStandards(std::string_view source, std::string_view target) {
  vb::Guard(kModule, "cmdProjectSetup_Click", [&] {
    if (source == target) vb::Raise(5, "", "A project cannot be set up from itself");
    // Read in full before the target is touched. A source without standards gives no rows, and the
    // target then ends up with none either.
    const std::vector<StandardRow> rows = ReadProjectStandards(source);
    reg::Transaction transaction;
    ReplaceStandards(target, rows);
    transaction.Commit();
  });
}

StandardsList GetAllStandards(std::string_view project, std::string_view controlClass) {
  return vb::Guard(kModule, "GetAllStandards", StandardsList(), [&] {
    // A property can occur twice, once from each list. The check tests both and can report both,
    // and the apply goes through them in this order.
    StandardsList rows = ReadValues(SettingsSubkeyPath(kStandardsTree, {project, controlClass}));
    StandardsList any = ReadValues(SettingsSubkeyPath(kStandardsTree, {kAnyProject, controlClass}));
    rows.insert(rows.end(), any.begin(), any.end());
    return rows;
  });
}

StandardsList GetIgnoredProjectStandards(std::string_view project, std::string_view form, std::string_view control) {
  return vb::Guard(kModule, "GetIgnoredProjectStandards", StandardsList(),
                   [&] { return ReadValues(SettingsSubkeyPath(kIgnoredTree, {project, form, control})); });
}

bool DoIgnoredStandardsExist(std::string_view project) {
  return vb::Guard(kModule, "DoIgnoredStandardsExist", false,
                   [&] { return HasSubkey(SettingsSubkeyPath(kIgnoredTree, {project})); });
}

bool DoAnyProjectStandardsExist() {
  return vb::Guard(kModule, "DoAnyProjectStandardsExist", false,
                   [&] { return HasSubkey(SettingsSubkeyPath(kStandardsTree, {kAnyProject})); });
}

void IgnoreStandard(std::string_view project, std::string_view form, std::string_view control,
                    std::string_view controlClass, std::string_view property) {
  vb::Guard(kModule, "cmdIgnoreStandards_Click",
            [&] {
    // The class is the value's name and the property its data, the pair the check later compares
    // as row[0] and row[1].
    WriteRegistryText(SettingsSubkeyPath(kIgnoredTree, {project, form, control}), controlClass, property);
  });
}

void ClearIgnoredStandards(std::string_view project) {
  vb::Guard(kModule, "cmdClearStandards_Click",
            [&] { DeleteRegistryTree(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(kIgnoredTree, {project})); });
}

std::string ControlNameShown(vbide::VBControl& control) {
  std::string name = control.Name();
  if (vbide::ControlProperty* index = control.Properties().Find("Index")) {
    const long i = index->Value().AsLong();
    // An Index of -1 marks a control outside any array, so it is shown as Text1, while the first
    // member of an array may be Text1(0). This text also keys the ignored mismatches and is what
    // FindControl takes apart.
    if (i != -1) name += "(" + std::to_string(i) + ")";
  }
  return name;
}

void Check_Control_Against_Standards(std::string_view project, vbide::VBForm& form, vb::ListView& report) {
  const std::string formName = form.Name();
  for (const vbide::VBControlRef& control : form.VBControls()) {
    // Each control has its own Try, so an error in one does not stop the check of the others; the
    // return inside only moves on to the next control.
    vb::Try([&] {
      const std::string cls = control->ClassName();
      const StandardsList standards = GetAllStandards(project, cls);
      if (standards.empty()) return;
      const std::string shown = ControlNameShown(*control);
      const StandardsList ignored = GetIgnoredProjectStandards(project, formName, shown);
      for (const auto& [property, required] : standards) {
        std::string actual;
        if (!ReadActual(*control, property, actual) || MeetsStandard(property, required, actual)) continue;
        bool skip = false;
        // The required value plays no part in the match, so ignoring a property covers the
        // project's standard and that of Any Project alike, and still holds after the value
        // changes.
        for (const auto& row : ignored) skip = skip || (row[0] == cls && row[1] == property);
        if (skip) continue;
        // The form goes into the row's text and the rest into SubItems 1 to 5; the apply relies on
        // the text and on SubItems 1 to 3.
        vb::ListItem& item = report.ListItems().Add(0, "", formName);
        item.SubItems(1, cls);
        item.SubItems(2, shown);
        item.SubItems(3, property);
        item.SubItems(4, required);
        item.SubItems(5, actual);
      }
    });
  }
}

void Apply_Standards_To_Control(std::string_view project, vbide::VBForm& form, const vb::ListView& report) {
  const std::string formName = form.Name();
  // Controls this apply renamed, by the name the report shows, so that their later rows still
  // find them.
  std::map<std::string, vbide::VBControlRef> renamed;
  // One Try spans all rows, so the first error ends the apply for this form; changes already made
  // stay.
  auto failure = vb::Try([&] {
    for (int i = 1; i <= report.ListItems().Count(); ++i) {
      const vb::ListItem& row = report.ListItems().Item(i);
      if (!row.Selected() || row.Text != formName) continue;
      auto earlier = renamed.find(row.SubItems(2));
      vbide::VBControlRef control = earlier != renamed.end() ? earlier->second : FindControl(form, row.SubItems(2));
      // Leaves the whole lambda, not just this row: a control that cannot be found ends the apply
      // for this form.
      if (!control) return;
      const std::string& wanted = row.SubItems(3);
      // The required value comes from the store, not from the report's fifth column, so an edit
      // made since the check takes effect.
      for (const auto& [property, required] : GetAllStandards(project, row.SubItems(1))) {
        if (property != wanted) continue;
        std::string actual;
        // Measured again just before the change, so a control that meets the standard by now is
        // left alone.
        if (!ReadActual(*control, property, actual) || MeetsStandard(property, required, actual)) continue;
        if (property == "Name") {
          // The new name is the required prefix followed by what ReturnStringFromUpperCase takes
          // from the current name.
          control->Properties("Name").SetValue(required + ReturnStringFromUpperCase(control->Name()));
          // Keyed by the name in the report, which still shows the old one after the change.
          renamed[row.SubItems(2)] = control;
        }
        else if (property == "Font")
          control->Properties("Font").Object()->SetName(required);
        else
          control->Properties(property).SetValue(vbide::PropertyValue(required));
      }
    }
  });
  // The failure is empty when all went well. Only these two error numbers bring up the message
  // below.
  if (failure && (failure->Number == 40198 || failure->Number == 70))
    vb::MsgBox("Either the file " + formName + " is readonly or it's checked in within Source Code control.",
               vb::vbExclamation);
}

}  // namespace qv
