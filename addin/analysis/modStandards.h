// The Standards Monitor's store and its check and apply. Standards are kept per project (or for
// "Any Project") and per control class, one value per property: for "Name" a required prefix,
// for "Font" a font name compared without case, for any other property the value's text.
// Mismatches the user chose to ignore are kept per project, form and control, one property per
// control class. Nothing is cached: every call reads the store afresh.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vb {
class ListView;
}  // namespace vb
namespace vbide {
class VBForm;
class VBControl;
}  // namespace vbide

namespace qv {

inline constexpr std::string_view kAnyProject = "Any Project";

// Rows of two texts: (property, required value) for standards, (class, property) for ignored ones.
using StandardsList = std::vector<std::array<std::string, 2>>;

// One row of the Setup list: control class, property, value.
struct StandardRow {
  std::string ControlType;
  std::string Property;
  std::string Value;
};

// Replaces the project's standards by the rows, in one store transaction: a failure leaves the
// earlier standards as they were. An empty project name does nothing. False when nothing was stored.
bool SaveStandards(std::string_view project, const std::vector<StandardRow>& rows);
// Every class's standards of a project, as the Setup list shows them (classes and values in store order).
std::vector<StandardRow> LoadStandards(std::string_view project);
// The project keys that have standards ("Any Project" among them), in store order.
std::vector<std::string> StandardsProjectKeys();
// Deletes a project's standards.
void ClearStandards(std::string_view project);
// Replaces the target's standards by a copy of the source's, in one transaction; refused (error
// 5) when the two are the same project, which would only lose the standards.
void CopyStandards(std::string_view source, std::string_view target);

// The project's standards of the class, then those of "Any Project"; nothing merged.
StandardsList GetAllStandards(std::string_view project, std::string_view controlClass);
StandardsList GetIgnoredProjectStandards(std::string_view project, std::string_view form, std::string_view control);
bool DoIgnoredStandardsExist(std::string_view project);
bool DoAnyProjectStandardsExist();
// Records (class, property) as ignored for the control, replacing what it had ignored before.
void IgnoreStandard(std::string_view project, std::string_view form, std::string_view control,
                    std::string_view controlClass, std::string_view property);
void ClearIgnoredStandards(std::string_view project);

// The control's name, with "(index)" for a member of a control array.
std::string ControlNameShown(vbide::VBControl& control);
// Whether a property value (its text; a font's name) meets the standard.
bool MeetsStandard(std::string_view property, std::string_view required, std::string_view actual);

// The report list needs six columns: form, control type, control name, property, standard
// value, property value. The check appends one row per unmet standard that is not ignored.
void Check_Control_Against_Standards(std::string_view project, vbide::VBForm& form, vb::ListView& report);
// Sets the controls of the selected report rows of this form to the stored standards. A form
// that refuses changes (read-only) shows why and ends its apply.
void Apply_Standards_To_Control(std::string_view project, vbide::VBForm& form, const vb::ListView& report);

}  // namespace qv
