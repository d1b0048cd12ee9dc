/*
 * Holds a fixed table of VB control and designer classes and answers lookups in it. Join merges
 * shared property groups with a class's own entries into one sorted list, and BuildClasses makes
 * each class from such a list plus the values a newly drawn control gets. Classes builds the table
 * on first use and keeps it, so FindClass and FindClassByProgID can hand out pointers into it.
 * FindProperty then does a binary search of one class's list, which works only because Join sorted
 * it with the same comparison. An ActiveX class's library name leads to its entry in kLibraries
 * through FindLibrary.
 */
#include "vbide/designer/ControlClasses.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "vbrt/text/Text.h"

namespace vbide {
namespace {

using K = PropKind;

// Enumerated values with the names the IDE writes after them.
const std::vector<EnumName> kAppearance{{0, "Flat"}, {1, "3D"}};
// The numbers do not run from left to right: Center is 2, after Right Justify. A PropertyDef keeps
// only the address of a table like this one, so the tables have to live as long as the class table
// does.
const std::vector<EnumName> kTextAlignment{{0, "Left Justify"}, {1, "Right Justify"}, {2, "Center"}};
// CheckBox and OptionButton use this shorter list, in which 2 has no name; on a TextBox or Label 2
// is Center.
const std::vector<EnumName> kButtonAlignment{{0, "Left Justify"}, {1, "Right Justify"}};
const std::vector<EnumName> kBorderStyle{{0, "None"}, {1, "Fixed Single"}};
// Forms need their own list because kBorderStyle stops at 1. The Form entry defaults to 2,
// Sizable, which would have no name in the shorter table.
const std::vector<EnumName> kFormBorderStyle{{0, "None"},         {1, "Fixed Single"},
                                             {2, "Sizable"},      {3, "Fixed Dialog"},
                                             {4, "Fixed ToolWindow"}, {5, "Sizable ToolWindow"}};
const std::vector<EnumName> kStartUpPosition{
    {0, "Manual"}, {1, "CenterOwner"}, {2, "CenterScreen"}, {3, "Windows Default"}};
const std::vector<EnumName> kWindowState{{0, "Normal"}, {1, "Minimized"}, {2, "Maximized"}};
const std::vector<EnumName> kScrollBars{{0, "None"}, {1, "Horizontal"}, {2, "Vertical"}, {3, "Both"}};
const std::vector<EnumName> kButtonStyle{{0, "Standard"}, {1, "Graphical"}};
const std::vector<EnumName> kComboStyle{{0, "Dropdown Combo"}, {1, "Simple Combo"}, {2, "Dropdown List"}};
const std::vector<EnumName> kListStyle{{0, "Standard"}, {1, "Checkbox"}};
const std::vector<EnumName> kCheckValue{{0, "Unchecked"}, {1, "Checked"}, {2, "Grayed"}};
const std::vector<EnumName> kBackStyle{{0, "Transparent"}, {1, "Opaque"}};
// The entries that use this list default to 1, so a file without a ScaleMode line means twips.
const std::vector<EnumName> kScaleMode{{0, "User"},      {1, "Twip"},       {2, "Point"},
                                       {3, "Pixel"},     {4, "Character"},  {5, "Inch"},
                                       {6, "Millimeter"}, {7, "Centimeter"}};
const std::vector<EnumName> kAlign{
    {0, "None"}, {1, "Align Top"}, {2, "Align Bottom"}, {3, "Align Left"}, {4, "Align Right"}};
const std::vector<EnumName> kMultiSelect{{0, "None"}, {1, "Simple"}, {2, "Extended"}};
const std::vector<EnumName> kDragMode{{0, "Manual"}, {1, "Automatic"}};
const std::vector<EnumName> kNegotiatePosition{{0, "None"}, {1, "Left"}, {2, "Middle"}, {3, "Right"}};

using Props = std::vector<PropertyDef>;

// Later parts override earlier ones, so a class's own entry wins over a shared group's.
Props Join(std::initializer_list<Props> parts) {
  Props all;
  // Names are compared without regard to case, so a class never ends up with two entries that
  // differ only in capitals and a later search has one answer.
  auto put = [&all](const PropertyDef& def) {
    for (auto& have : all)
      if (vb::IEquals(have.name, def.name)) {
        // The whole entry is replaced, so kind, default and name table change together. For a
        // TextBox, BackColor arrives from kFace as &H8000000F& and kEditFace then turns it into
        // &H80000005&.
        have = def;
        return;
      }
    all.push_back(def);
  };
  for (const auto& part : parts)
    for (const auto& def : part) put(def);
  // These two go in last, so they win over an entry of the same name in any part, and every class
  // has them, even Timer and Menu. The reader keeps a line for a property of kind Name as raw text
  // and sets no value from it.
  put({"Name", K::Name, ""});
  // ReadBegin takes an Index() of -1 to mean that the control is not an element of a control
  // array. This default has to agree with that test, or plain controls would count as array
  // elements.
  put({"Index", K::Integer, "-1"});
  // FindProperty's binary search uses the same ICompare order; sorting by anything else would make
  // it miss names that are present. Names are unique by now, so an unstable sort gives one fixed
  // result.
  std::sort(all.begin(), all.end(),
            [](const PropertyDef& a, const PropertyDef& b) { return vb::ICompare(a.name, b.name) < 0; });
  return all;
}

// Placement on the designer, which every visible control has.
const Props kPlaced{{"Height", K::Single, "0"}, {"Left", K::Single, "0"},   {"Top", K::Single, "0"},
                    {"Width", K::Single, "0"},  {"Tag", K::String, ""},     {"Visible", K::Boolean, "-1"},
                    {"Enabled", K::Boolean, "-1"}, {"ToolTipText", K::String, ""},
                    {"DragMode", K::Enum, "0", &kDragMode}, {"MousePointer", K::Integer, "0"},
                    {"HelpContextID", K::Long, "0"}, {"WhatsThisHelpID", K::Long, "0"}};
// Label and Frame list TabIndex by themselves instead of taking this group, which would also give
// them TabStop and CausesValidation.
const Props kTabStop{{"TabIndex", K::Integer, "0"}, {"TabStop", K::Boolean, "-1"},
                     {"CausesValidation", K::Boolean, "-1"}};
// Image and MDIForm leave this group out and name their own Appearance, because the group would
// also bring them Font, ForeColor and RightToLeft.
const Props kFace{{"Appearance", K::Enum, "1", &kAppearance}, {"Font", K::Font, ""},
                  {"BackColor", K::Color, "&H8000000F&"}, {"ForeColor", K::Color, "&H80000012&"},
                  {"RightToLeft", K::Boolean, "0"}};
// Has to follow kFace in a Join call. Put before it, these two colors would be overwritten by
// kFace's.
const Props kEditFace{{"BackColor", K::Color, "&H80000005&"}, {"ForeColor", K::Color, "&H80000008&"}};

// The entries are filled by position: library, class, ProgID, name stem, container, sized,
// properties, drawn. The two booleans stand side by side, and swapping them still compiles.
std::vector<ClassDef> BuildClasses() {
  std::vector<ClassDef> c;
  // Height shows up twice with different meanings: "0" in the property list is the value when a
  // file has no Height line, while "495" in the last list is what a newly drawn TextBox is given.
  c.push_back({"VB", "TextBox", "VB.TextBox", "Text", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace,
                     {{"Alignment", K::Enum, "0", &kTextAlignment}, {"BorderStyle", K::Enum, "1", &kBorderStyle},
                      {"DataField", K::String, ""}, {"HideSelection", K::Boolean, "-1"},
                      {"Locked", K::Boolean, "0"}, {"MaxLength", K::Long, "0"}, {"MultiLine", K::Boolean, "0"},
                      {"PasswordChar", K::String, ""}, {"ScrollBars", K::Enum, "0", &kScrollBars},
                      {"Text", K::String, ""}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // BorderStyle defaults to 0 (None) here but to 1 (Fixed Single) on TextBox, which is why it is
  // set class by class and not in a shared group.
  c.push_back({"VB", "Label", "VB.Label", "Label", false, true,
               Join({kPlaced, kFace,
                     {{"TabIndex", K::Integer, "0"}, {"Alignment", K::Enum, "0", &kTextAlignment},
                      {"AutoSize", K::Boolean, "0"}, {"BackStyle", K::Enum, "1", &kBackStyle},
                      {"BorderStyle", K::Enum, "0", &kBorderStyle}, {"Caption", K::String, ""},
                      {"DataField", K::String, ""}, {"UseMnemonic", K::Boolean, "-1"},
                      {"WordWrap", K::Boolean, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // The three picture properties are CompanionRecord, so the reader keeps the text of the file's
  // line and makes no typed value from it.
  c.push_back({"VB", "CommandButton", "VB.CommandButton", "Command", false, true,
               Join({kPlaced, kTabStop, kFace,
                     {{"Cancel", K::Boolean, "0"}, {"Caption", K::String, ""}, {"Default", K::Boolean, "0"},
                      {"DisabledPicture", K::CompanionRecord, ""}, {"DownPicture", K::CompanionRecord, ""},
                      {"MaskColor", K::Color, "&H00C0C0C0&"}, {"Picture", K::CompanionRecord, ""},
                      {"Style", K::Enum, "0", &kButtonStyle}, {"UseMaskColor", K::Boolean, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  c.push_back({"VB", "Frame", "VB.Frame", "Frame", true, true,
               Join({kPlaced, kFace,
                     {{"TabIndex", K::Integer, "0"}, {"BorderStyle", K::Enum, "1", &kBorderStyle},
                      {"Caption", K::String, ""}, {"ClipControls", K::Boolean, "-1"}}}),
               {{"Height", "1215"}, {"Width", "1215"}}});
  // Value is an Enum because a check box has a third state, Grayed (2), which a Boolean would
  // lose.
  c.push_back({"VB", "CheckBox", "VB.CheckBox", "Check", false, true,
               Join({kPlaced, kTabStop, kFace,
                     {{"Alignment", K::Enum, "0", &kButtonAlignment}, {"Caption", K::String, ""},
                      {"DataField", K::String, ""}, {"Picture", K::CompanionRecord, ""},
                      {"Style", K::Enum, "0", &kButtonStyle}, {"Value", K::Enum, "0", &kCheckValue}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // Value is a Boolean here, so the reader turns any nonzero whole number into True, whereas for a
  // CheckBox it keeps the number itself.
  c.push_back({"VB", "OptionButton", "VB.OptionButton", "Option", false, true,
               Join({kPlaced, kTabStop, kFace,
                     {{"Alignment", K::Enum, "0", &kButtonAlignment}, {"Caption", K::String, ""},
                      {"Picture", K::CompanionRecord, ""}, {"Style", K::Enum, "0", &kButtonStyle},
                      {"Value", K::Boolean, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // List and ItemData are Indexed: the reader keeps their lines as they stand and sets no value.
  // Style is a property of several classes, each with its own name table, so 1 is Simple Combo
  // here, Checkbox on a ListBox and Graphical on a button.
  c.push_back({"VB", "ComboBox", "VB.ComboBox", "Combo", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace,
                     {{"DataField", K::String, ""}, {"IntegralHeight", K::Boolean, "-1"},
                      {"ItemData", K::Indexed, ""}, {"List", K::Indexed, ""},
                      {"Locked", K::Boolean, "0"}, {"Sorted", K::Boolean, "0"},
                      {"Style", K::Enum, "0", &kComboStyle}, {"Text", K::String, ""}}}),
               {{"Height", "315"}, {"Width", "1215"}}});
  c.push_back({"VB", "ListBox", "VB.ListBox", "List", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace,
                     {{"Columns", K::Integer, "0"}, {"DataField", K::String, ""},
                      {"IntegralHeight", K::Boolean, "-1"}, {"ItemData", K::Indexed, ""},
                      {"List", K::Indexed, ""}, {"MultiSelect", K::Enum, "0", &kMultiSelect},
                      {"Sorted", K::Boolean, "0"}, {"Style", K::Enum, "0", &kListStyle}}}),
               {{"Height", "450"}, {"Width", "1215"}}});
  c.push_back({"VB", "PictureBox", "VB.PictureBox", "Picture", true, true,
               Join({kPlaced, kTabStop, kFace,
                     {{"Align", K::Enum, "0", &kAlign}, {"AutoRedraw", K::Boolean, "0"},
                      {"AutoSize", K::Boolean, "0"}, {"BorderStyle", K::Enum, "1", &kBorderStyle},
                      {"ClipControls", K::Boolean, "-1"}, {"Picture", K::CompanionRecord, ""},
                      {"ScaleHeight", K::Single, "0"}, {"ScaleLeft", K::Single, "0"},
                      {"ScaleMode", K::Enum, "1", &kScaleMode}, {"ScaleTop", K::Single, "0"},
                      {"ScaleWidth", K::Single, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  c.push_back({"VB", "Image", "VB.Image", "Image", false, true,
               Join({kPlaced,
                     {{"Appearance", K::Enum, "1", &kAppearance}, {"BorderStyle", K::Enum, "0", &kBorderStyle},
                      {"Picture", K::CompanionRecord, ""}, {"Stretch", K::Boolean, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // Not sized, so it has no Width or Height and its drawn list is empty. Left and Top are listed
  // by hand because kPlaced would add a size, Visible and the drag entries.
  c.push_back({"VB", "Timer", "VB.Timer", "Timer", false, false,
               Join({{{"Enabled", K::Boolean, "-1"}, {"Interval", K::Long, "0"}, {"Left", K::Single, "0"},
                      {"Tag", K::String, ""}, {"Top", K::Single, "0"}}}),
               {}});
  // Max defaults to 32767, the largest value of the 16-bit Integer kind. RightToLeft is listed
  // alone because kFace would bring a font and colors too.
  c.push_back({"VB", "HScrollBar", "VB.HScrollBar", "HScroll", false, true,
               Join({kPlaced, kTabStop,
                     {{"LargeChange", K::Integer, "1"}, {"Max", K::Integer, "32767"}, {"Min", K::Integer, "0"},
                      {"RightToLeft", K::Boolean, "0"}, {"SmallChange", K::Integer, "1"},
                      {"Value", K::Integer, "0"}}}),
               {{"Height", "255"}, {"Width", "1215"}}});
  c.push_back({"VB", "VScrollBar", "VB.VScrollBar", "VScroll", false, true,
               Join({kPlaced, kTabStop,
                     {{"LargeChange", K::Integer, "1"}, {"Max", K::Integer, "32767"}, {"Min", K::Integer, "0"},
                      {"RightToLeft", K::Boolean, "0"}, {"SmallChange", K::Integer, "1"},
                      {"Value", K::Integer, "0"}}}),
               {{"Height", "1215"}, {"Width", "255"}}});
  c.push_back({"VB", "DriveListBox", "VB.DriveListBox", "Drive", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace}), {{"Height", "315"}, {"Width", "1215"}}});
  c.push_back({"VB", "DirListBox", "VB.DirListBox", "Dir", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace}), {{"Height", "1215"}, {"Width", "1215"}}});
  c.push_back({"VB", "FileListBox", "VB.FileListBox", "File", false, true,
               Join({kPlaced, kTabStop, kFace, kEditFace, {{"Pattern", K::String, "*.*"}}}),
               {{"Height", "1215"}, {"Width", "1215"}}});
  // Takes no shared group, since kPlaced would add Enabled, ToolTipText and the drag and help
  // entries. BackStyle defaults to 0, Transparent, where a Label has 1, Opaque.
  c.push_back({"VB", "Shape", "VB.Shape", "Shape", false, true,
               Join({{{"BackColor", K::Color, "&H80000005&"}, {"BackStyle", K::Enum, "0", &kBackStyle},
                      {"BorderColor", K::Color, "&H80000008&"}, {"BorderWidth", K::Integer, "1"},
                      {"FillColor", K::Color, "&H00000000&"}, {"Height", K::Single, "0"},
                      {"Left", K::Single, "0"}, {"Shape", K::Integer, "0"}, {"Tag", K::String, ""},
                      {"Top", K::Single, "0"}, {"Visible", K::Boolean, "-1"}, {"Width", K::Single, "0"}}}),
               {{"Height", "495"}, {"Width", "1215"}}});
  // Placed by its two end points and not by a corner and a size, so sized is false and
  // FindProperty finds no Left, Top, Width or Height. A new one gets only X2, 1215.
  c.push_back({"VB", "Line", "VB.Line", "Line", false, false,
               Join({{{"BorderColor", K::Color, "&H80000008&"}, {"BorderWidth", K::Integer, "1"},
                      {"Tag", K::String, ""}, {"Visible", K::Boolean, "-1"}, {"X1", K::Single, "0"},
                      {"X2", K::Single, "0"}, {"Y1", K::Single, "0"}, {"Y2", K::Single, "0"}}}),
               {{"X2", "1215"}}});
  // A menu has no place on the designer, so there is no Left or Top either. Shortcut is Raw, so
  // its text stays as the file has it.
  c.push_back({"VB", "Menu", "VB.Menu", "Menu", false, false,
               Join({{{"Caption", K::String, ""}, {"Checked", K::Boolean, "0"}, {"Enabled", K::Boolean, "-1"},
                      {"HelpContextID", K::Long, "0"},
                      {"NegotiatePosition", K::Enum, "0", &kNegotiatePosition}, {"Shortcut", K::Raw, ""},
                      {"Tag", K::String, ""}, {"Visible", K::Boolean, "-1"}, {"WindowList", K::Boolean, "0"}}}),
               {}});

  // The designers themselves.
  const Props designerFace{{"Caption", K::String, ""},      {"ClientHeight", K::Single, "0"},
                           {"ClientLeft", K::Single, "0"},  {"ClientTop", K::Single, "0"},
                           {"ClientWidth", K::Single, "0"}, {"Enabled", K::Boolean, "-1"},
                           {"Icon", K::CompanionRecord, ""},        {"KeyPreview", K::Boolean, "0"},
                           {"LinkTopic", K::String, ""},    {"MousePointer", K::Integer, "0"},
                           {"Picture", K::CompanionRecord, ""},     {"ScaleHeight", K::Single, "0"},
                           {"ScaleMode", K::Enum, "1", &kScaleMode}, {"ScaleWidth", K::Single, "0"},
                           {"Tag", K::String, ""},          {"WhatsThisHelp", K::Boolean, "0"}};
  // A form's outer size: made from its client area and never written (see ControlProperty).
  const Props outerSize{{"Height", K::Single, "0"}, {"Width", K::Single, "0"}};
  // The part lists share no names with designerFace that need overriding, but BorderStyle must
  // point at kFormBorderStyle, as its default of 2 lies outside the two-entry list other controls
  // use.
  c.push_back({"VB", "Form", "VB.Form", "Form", true, true,
               Join({kFace, designerFace, outerSize,
                     {{"AutoRedraw", K::Boolean, "0"}, {"BorderStyle", K::Enum, "2", &kFormBorderStyle},
                      {"ControlBox", K::Boolean, "-1"}, {"MaxButton", K::Boolean, "-1"},
                      {"MDIChild", K::Boolean, "0"}, {"MinButton", K::Boolean, "-1"},
                      {"Moveable", K::Boolean, "-1"}, {"ShowInTaskbar", K::Boolean, "-1"},
                      {"StartUpPosition", K::Enum, "0", &kStartUpPosition}, {"WhatsThisButton", K::Boolean, "0"},
                      {"WindowState", K::Enum, "0", &kWindowState}}}),
               {}});
  // ScrollBars is a Boolean here, while on a TextBox it is an Enum with four values, so code must
  // go by the kind in the class's own entry and not by the property's name.
  c.push_back({"VB", "MDIForm", "VB.MDIForm", "MDIForm", true, true,
               Join({designerFace, outerSize,
                     {{"Appearance", K::Enum, "1", &kAppearance}, {"AutoShowChildren", K::Boolean, "-1"},
                      {"BackColor", K::Color, "&H8000000C&"}, {"Moveable", K::Boolean, "-1"},
                      {"ScrollBars", K::Boolean, "-1"}, {"StartUpPosition", K::Enum, "0", &kStartUpPosition},
                      {"WindowState", K::Enum, "0", &kWindowState}}}),
               {}});
  // Shared by the three designers below. They do not join outerSize, so FindProperty returns
  // nullptr for Height and Width on them.
  const Props pageFace{{"ClientHeight", K::Single, "0"}, {"ClientLeft", K::Single, "0"},
                       {"ClientTop", K::Single, "0"},    {"ClientWidth", K::Single, "0"},
                       {"ScaleHeight", K::Single, "0"},  {"ScaleWidth", K::Single, "0"},
                       {"ScaleMode", K::Enum, "1", &kScaleMode}};
  c.push_back({"VB", "UserControl", "VB.UserControl", "UserControl", true, true,
               Join({kFace, pageFace,
                     {{"AutoRedraw", K::Boolean, "0"}, {"BackStyle", K::Enum, "1", &kBackStyle},
                      {"ControlContainer", K::Boolean, "0"}, {"Picture", K::CompanionRecord, ""},
                      {"Tag", K::String, ""}}}),
               {}});
  c.push_back({"VB", "PropertyPage", "VB.PropertyPage", "PropertyPage", true, true,
               Join({kFace, pageFace, {{"Caption", K::String, ""}, {"Tag", K::String, ""}}}), {}});
  c.push_back({"VB", "UserDocument", "VB.UserDocument", "UserDocument", true, true,
               Join({kFace, pageFace, {{"Picture", K::CompanionRecord, ""}, {"Tag", K::String, ""}}}), {}});

  // ActiveX controls the add-in's forms and the sample projects use. Their own properties are
  // written after the extender's, in the order each control persists them.
  const Props ocxPlaced{{"Height", K::Single, "0"}, {"Left", K::Single, "0"}, {"Top", K::Single, "0"},
                        {"Width", K::Single, "0"}, {"Tag", K::String, ""}, {"Visible", K::Boolean, "-1"},
                        {"ToolTipText", K::String, ""}, {"HelpContextID", K::Long, "0"},
                        {"WhatsThisHelpID", K::Long, "0"}, {"DragMode", K::Enum, "0", &kDragMode}};
  // For controls that have only a position on the designer: no size, no Visible and no Enabled.
  const Props ocxInvisible{{"Left", K::Single, "0"}, {"Top", K::Single, "0"}, {"Tag", K::String, ""}};
  // ClassDef stores these names as views, not copies, so callers must pass string literals or
  // other text that outlives the table. The class name also serves as the name stem, so a new
  // ListView becomes ListView1. Width comes before height in the arguments.
  auto ocx = [&](std::string_view lib, std::string_view cls, std::string_view progID, bool container,
                 std::string_view width, std::string_view height, std::vector<NewProperty> own) {
    // The size goes ahead of the control's own values, which keep the order given. Those names,
    // such as _ExtentX, are not added to the property list, so FindProperty does not find them.
    std::vector<NewProperty> drawn{{"Height", height}, {"Width", width}};
    drawn.insert(drawn.end(), own.begin(), own.end());
    c.push_back({lib, cls, progID, cls, container, true,
                 Join({ocxPlaced, kTabStop, {{"Enabled", K::Boolean, "-1"}, {"Font", K::Font, ""}}}), drawn});
  };
  auto invisible = [&](std::string_view lib, std::string_view cls, std::string_view progID,
                       std::vector<NewProperty> own) {
    c.push_back({lib, cls, progID, cls, false, false, Join({ocxInvisible}), own});
  };
  // The _Extent values repeat the size in hundredths of a millimetre: 2295 twips * 2540 / 1440 is
  // 4048, and 1215 gives 2143. Change both together. The colors are written as signed decimals, so
  // -2147483640 is the same value as &H80000008.
  ocx("MSComctlLib", "ListView", "MSComctlLib.ListViewCtrl", false, "2295", "1215",
      {{"_ExtentX", "4048"}, {"_ExtentY", "2143"}, {"LabelWrap", "-1  'True"}, {"HideSelection", "-1  'True"},
       {"_Version", "393217"}, {"ForeColor", "-2147483640"}, {"BackColor", "-2147483643"},
       {"BorderStyle", "1"}, {"Appearance", "1"}, {"NumItems", "0"}});
  ocx("MSComctlLib", "TreeView", "MSComctlLib.TreeCtrl", false, "2295", "1215",
      {{"_ExtentX", "4048"}, {"_ExtentY", "2143"}, {"_Version", "393217"}, {"Style", "7"}, {"Appearance", "1"}});
  ocx("MSComctlLib", "ProgressBar", "MSComctlLib.ProgCtrl", false, "1215", "255",
      {{"_ExtentX", "2143"}, {"_ExtentY", "450"}, {"_Version", "393216"}, {"Appearance", "1"}});
  ocx("MSComctlLib", "StatusBar", "MSComctlLib.SBarCtrl", false, "1215", "375",
      {{"_ExtentX", "2143"}, {"_ExtentY", "661"}, {"_Version", "393216"}});
  ocx("MSComctlLib", "Toolbar", "MSComctlLib.Toolbar", false, "1215", "420",
      {{"_ExtentX", "2143"}, {"_ExtentY", "741"}, {"ButtonWidth", "609"}, {"Appearance", "1"},
       {"_Version", "393216"}});
  ocx("MSComctlLib", "ImageCombo", "MSComctlLib.ImageComboCtl", false, "1215", "330",
      {{"_ExtentX", "2143"}, {"_ExtentY", "582"}, {"_Version", "393216"}, {"ForeColor", "-2147483640"},
       {"BackColor", "-2147483643"}});
  // The ProgID does not begin with the library name here, so neither can be worked out from the
  // other and both have to be listed.
  ocx("RichTextLib", "RichTextBox", "RichText.RichTextCtrl", false, "1215", "495",
      {{"_ExtentX", "2143"}, {"_ExtentY", "873"}, {"_Version", "393217"}});
  // The one ActiveX class in the table that other controls can be placed on.
  ocx("TabDlg", "SSTab", "TabDlg.SSTab", true, "1215", "1215",
      {{"_ExtentX", "2143"}, {"_ExtentY", "2143"}, {"_Version", "393216"}});
  ocx("MSFlexGridLib", "MSFlexGrid", "MSFlexGridLib.MSFlexGrid", false, "1215", "1215",
      {{"_ExtentX", "2143"}, {"_ExtentY", "2143"}, {"_Version", "393216"}});
  // MaskColor 12632256 is &HC0C0C0 in decimal, the same color as CommandButton's default.
  invisible("MSComctlLib", "ImageList", "MSComctlLib.ImageListCtrl",
            {{"_ExtentX", "1005"}, {"_ExtentY", "1005"}, {"BackColor", "-2147483643"},
             {"MaskColor", "12632256"}, {"_Version", "393216"}});
  invisible("MSComDlg", "CommonDialog", "MSComDlg.CommonDialog",
            {{"_ExtentX", "847"}, {"_ExtentY", "847"}, {"_Version", "393216"}});
  invisible("InetCtlsObjects", "Inet", "InetCtls.Inet",
            {{"_ExtentX", "1005"}, {"_ExtentY", "1005"}, {"_Version", "393216"}});
  return c;
}

const std::vector<ClassDef>& Classes() {
  // Built once, on the first call, and never changed afterwards, so pointers into it stay good
  // until the program ends. Waiting for that call also keeps the build from running while this
  // file's own constants are still being set up, as long as nobody calls it during static
  // initialization.
  static const std::vector<ClassDef> classes = BuildClasses();
  return classes;
}

// Each GUID appears twice, alone and inside the Object line, and the two must match. The names
// must equal those passed to ocx and invisible. Adding a library means raising the 6; a count that
// is too high compiles and leaves blank entries at the end.
const std::array<LibraryDef, 6> kLibraries{{
    {"MSComctlLib", "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}",
     "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\""},
    {"MSComDlg", "{F9043C88-F6F2-101A-A3C9-08002B2F49FB}",
     "Object = \"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0\"; \"comdlg32.ocx\""},
    {"RichTextLib", "{3B7C8863-D78F-101B-B9B5-04021C009402}",
     "Object = \"{3B7C8863-D78F-101B-B9B5-04021C009402}#1.2#0\"; \"RICHTX32.OCX\""},
    {"TabDlg", "{BDC217C8-ED16-11CD-956C-0000C04E4C0A}",
     "Object = \"{BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0\"; \"TABCTL32.OCX\""},
    {"MSFlexGridLib", "{5E9E78A0-531B-11CF-91F6-C2863C385E30}",
     "Object = \"{5E9E78A0-531B-11CF-91F6-C2863C385E30}#1.0#0\"; \"MSFLXGRD.OCX\""},
    {"InetCtlsObjects", "{48E59290-9880-11CF-9754-00AA00C00908}",
     "Object = \"{48E59290-9880-11CF-9754-00AA00C00908}#1.0#0\"; \"MSINET.OCX\""},
}};

}  // namespace

// Takes the two halves of a Begin line's class, which ReadBegin splits at the last dot:
// "MSComctlLib.ListView" gives "MSComctlLib" and "ListView". Case does not matter.
const ClassDef* FindClass(std::string_view library, std::string_view className) {
  for (const auto& cls : Classes())
    if (vb::IEquals(cls.library, library) && vb::IEquals(cls.className, className)) return &cls;
  return nullptr;
}

// The ProgID can differ from the Begin line's text: "MSComctlLib.ListViewCtrl" is found here,
// "MSComctlLib.ListView" is not.
const ClassDef* FindClassByProgID(std::string_view progID) {
  for (const auto& cls : Classes())
    if (vb::IEquals(cls.progID, progID)) return &cls;
  return nullptr;
}

// Returns nullptr for "VB", whose classes are built in and have no Object line.
const LibraryDef* FindLibrary(std::string_view library) {
  for (const auto& lib : kLibraries)
    if (vb::IEquals(lib.library, library)) return &lib;
  return nullptr;
}

const PropertyDef* FindProperty(const ClassDef& cls, std::string_view name) {
  // Gives the first entry that does not sort before the name, which need not be the name itself.
  auto it = std::lower_bound(cls.properties.begin(), cls.properties.end(), name,
                             [](const PropertyDef& p, std::string_view n) { return vb::ICompare(p.name, n) < 0; });
  // The end test must come first, as a name after the last entry leaves nothing to read. On a
  // Label, "Captio" lands on Caption and is turned down by the comparison.
  if (it != cls.properties.end() && vb::IEquals(it->name, name)) return &*it;
  return nullptr;
}

// Goes by the name alone, whatever the class. Enabled and Font are not in the list, so they count
// as a control's own properties even though the ocx classes all have them.
bool IsExtenderProperty(std::string_view name) {
  // The count must match the names: too small does not compile, and too large leaves empty entries
  // that an empty name would match.
  static constexpr std::array<std::string_view, 15> kNames{
      "CausesValidation", "DragIcon", "DragMode", "Height", "HelpContextID", "Index", "Left", "TabIndex",
      "TabStop", "Tag", "ToolTipText", "Top", "Visible", "WhatsThisHelpID", "Width"};
  for (auto n : kNames)
    if (vb::IEquals(n, name)) return true;
  return false;
}

}  // namespace vbide
