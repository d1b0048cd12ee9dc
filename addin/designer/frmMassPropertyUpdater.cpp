/*
 * Builds a list of property names from a component's designer and writes the typed value to the
 * chosen property, one control after another. GetUniqueProperties gathers the names, FillProps
 * puts them in cboProps, and cboProps_Click readies the entry boxes for the name picked.
 * cmdUpdate_Click passes the texts of those boxes to UpdateControlProperty, once for the selected
 * component or once for each designer of the active project. VBInstance must be set before
 * LoadProps runs, because the names are read through it.
 */
#include "designer/frmMassPropertyUpdater.h"

#include <string>
#include <unordered_set>

#include "codemodel/ComponentKinds.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// The constructor lays the window out for this size and Form_Resize restores it, so a control that
// is moved or added has to fit within it.
constexpr long kWidth = 4560;
constexpr long kHeight = 2970;
constexpr int kHourglass = 11;

// The form's own property names, offered with "F&orm Props".
constexpr std::string_view kFormProperties =
    "Appearance,AutoRedraw,BackColor,BorderStyle,Caption,ClipControls,ControlBox,DrawMode,DrawStyle,DrawWidth,"
    "Enabled,FillColor,FillStyle,Font,FontTransparent,ForeColor,HasDC,Height,HelpContextID,Icon,KeyPreview,Left,"
    "LinkMode,LinkTopic,MaxButton,MDIChild,MinButton,MouseIcon,MousePointer,Moveable,Name,NegotiateMenus,"
    "OLEDropMode,Palette,PaletteMode,Picture,RightToLeft,ScaleHeight,ScaleLeft,ScaleMode,ScaleTop,ScaleWidth,"
    "ShowInTaskbar,StartUpPosition,Tag,Top,Visible,WhatsThisButton,WhatsThisHelp,Width,WindowState";

// The style is searched for words rather than compared whole: "Italic Bold" turns both flags on,
// while "Regular" contains neither word and turns both off. Both flags are written each time, so
// the font's earlier style never survives.
void SetFont(vbide::StdFont& font, const std::string& name, const std::string& size, const std::string& style) {
  font.SetName(name);
  font.SetSize(vb::CDbl(size));
  font.SetBold(style.find("Bold") != std::string::npos);
  font.SetItalic(style.find("Italic") != std::string::npos);
}

// A namespace-scope constant, so the registration happens while the program's static objects are
// initialised. The list is filled before Show is returned.
const bool kLauncher = RegisterLauncher<frmMassPropertyUpdater>("Show_MassPropertyUpdater",
                                                                [](frmMassPropertyUpdater& w, Launch&) {
                                                                  w.LoadProps();
                                                                  return SetUpResult::Show;
                                                                });

}  // namespace

// Collects with duplicates, sorts, then drops the duplicates. Left, Caption and Left give the
// elements "", "Caption", "", "Left", "". With no names at all the result is the single element
// "".
std::vector<std::string> GetUniqueProperties(vbide::VBComponent& component, bool includeForm) {
  return vb::Rethrow("frmMassPropertyUpdater", "GetUniqueProperties", [&] {
    const auto designer = component.Designer();
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    if (designer) {
      for (const vbide::VBControlRef& control : designer->VBControls()) {
        // insert reports false for a class already met, so a form with ten text boxes reads the
        // properties of the first one only.
        if (!seen.insert(control->ClassName()).second) continue;
        for (const vbide::ControlProperty& property : control->Properties()) names.push_back(property.Name());
      }
    }
    if (includeForm)
      for (const std::string& name : vb::Split(kFormProperties, ",")) names.push_back(name);
    // The bounds are the first and last index, both included; an empty list would give -1 as the
    // last one, hence the test.
    if (!names.empty()) QuickInsensitiveSort(names, 0, static_cast<long>(names.size()) - 1);
    // Each name once (the test keeps case), framed by the empty elements of ",name," joined.
    std::vector<std::string> result;
    // A set is needed although the names are sorted: the sort ignores case, so spellings that
    // differ only in case may alternate, and comparing neighbours would miss a repeat.
    std::unordered_set<std::string> kept;
    result.emplace_back();
    for (const std::string& name : names) {
      if (vb::Trim(name).empty() || !kept.insert(name).second) continue;
      result.push_back(name);
      result.emplace_back();
    }
    return result;
  });
}

frmMassPropertyUpdater::frmMassPropertyUpdater() : Form("frmMassPropertyUpdater") {
  Caption(std::string(MassPropertyUpdaterName));
  Move(0, 0, kWidth, kHeight);

  fraProperties.Caption("&Mass Property Updater");
  fraProperties.Move(60, 0, 4335, 1935);
  lblProperties.Caption("&Properties:");
  lblProperties.Move(120, 240, 1095, 195);
  cboProps.Style(vb::vbComboDropdownList);
  cboProps.Move(1260, 210, 2955, 315);
  lblValue.Caption("&Value:");
  lblValue.Move(120, 630, 1095, 195);
  txtValue.Move(1260, 585, 2955, 315);
  lblSize.Caption("Si&ze:");
  lblSize.Move(120, 1005, 1095, 195);
  txtFontSize.Move(1260, 960, 735, 315);
  lblStyle.Caption("St&yle:");
  lblStyle.Move(2070, 1005, 615, 195);
  cboFontStyle.Style(vb::vbComboDropdownList);
  for (const char* style : {"Regular", "Italic", "Bold", "Italic Bold"}) cboFontStyle.AddItem(style);
  cboFontStyle.Move(2700, 960, 1515, 315);
  chkIncludeForm.Caption("F&orm Props");
  chkIncludeForm.Move(120, 1440, 1575, 255);
  chkApplyProject.Caption("App&ly to Project");
  chkApplyProject.Move(2070, 1440, 2055, 255);
  cmdUpdate.Caption("&Update");
  cmdUpdate.Default(true);
  cmdUpdate.Move(1860, 2010, 1215, 345);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(3180, 2010, 1215, 345);

  On(Load, &frmMassPropertyUpdater::Form_Load);
  On(Resize, &frmMassPropertyUpdater::Form_Resize);
  On(cboProps.Click, &frmMassPropertyUpdater::cboProps_Click);
  On(chkIncludeForm.Click, &frmMassPropertyUpdater::chkIncludeForm_Click);
  On(cmdUpdate.Click, &frmMassPropertyUpdater::cmdUpdate_Click);
  On(cmdClose.Click, &frmMassPropertyUpdater::cmdClose_Click);
  txtValue.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtValue); }); });
  txtFontSize.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtFontSize); }); });
  // The key arrives by reference, so whatever Numbers_Only returns takes the place of the typed
  // character.
  txtFontSize.KeyPress.Bind([](int& key) { vb::Try([&] { key = Numbers_Only(key, true, true); }); });
}

void frmMassPropertyUpdater::Form_Load() {
  menus.Loaded();
  HideOptionsMenu(*this);
}

// Each side is assigned only when it differs, which keeps a resize caused by the assignment from
// triggering another. The separate Try blocks let the width be restored even if setting the height
// fails.
void frmMassPropertyUpdater::Form_Resize() {
  vb::Try([&] {
    if (Height() != kHeight) Height(kHeight);
  });
  vb::Try([&] {
    if (Width() != kWidth) Width(kWidth);
  });
}

// Appends to cboProps without emptying it, so callers clear the list first or names would appear
// twice.
void frmMassPropertyUpdater::FillProps() {
  const std::vector<std::string> names =
      GetUniqueProperties(*VBInstance->SelectedVBComponent(), chkIncludeForm.Value() == vb::vbChecked);
  // One element is just the leading empty one, meaning no names; a single name already makes
  // three. Leaving here also avoids selecting entry 0 of an empty list.
  if (names.size() < 2) return;
  for (const std::string& name : names)
    if (!vb::Trim(name).empty()) cboProps.AddItem(name);
  cboProps.ListIndex(0);
}

void frmMassPropertyUpdater::LoadProps() {
  vb::Guard(Name(), "LoadProps", [&] {
    cboFontStyle.ListIndex(0);
    // A launch on the open window lists the newly selected designer's names only, each once.
    cboProps.Clear();
    FillProps();
  });
}

// Empties the entries so that a value typed for one property is not applied to the next. Size and
// style are open for "Font" only, the one case in which UpdateControlProperty reads them; txtValue
// then holds the font's name.
void frmMassPropertyUpdater::cboProps_Click() {
  vb::Try([&] {
    txtValue.Text("");
    txtFontSize.Text("");
    cboFontStyle.ListIndex(0);
    const bool font = cboProps.Text() == "Font";
    cboFontStyle.Enabled(font);
    txtFontSize.Enabled(font);
  });
}

void frmMassPropertyUpdater::chkIncludeForm_Click() {
  MousePointer(kHourglass);
  vb::Guard(Name(), "chkIncludeForm_Click", [&] {
    cboProps.Clear();
    FillProps();
  });
  // Stands after the guarded block, so the pointer is also reset when the guard has absorbed an
  // error.
  MousePointer(0);
}

void frmMassPropertyUpdater::cmdUpdate_Click() {
  MousePointer(kHourglass);
  // Lets pending window messages through, so the hourglass can show before the update occupies the
  // thread.
  vb::DoEvents();
  vb::Guard(Name(), "cmdUpdate_Click", [&] {
    // UpdateControlProperty handles ordinary errors itself, so a designer that refuses the value
    // ends only its own update and the loop goes on to the next component. Several refusals
    // therefore bring several messages.
    if (chkApplyProject.Value() == vb::vbChecked) {
      for (const auto& component : VBInstance->ActiveVBProject()->VBComponents())
        if (IsDesignerType(component->Type()))
          UpdateControlProperty(*component, cboProps.Text(), txtValue.Text(), txtFontSize.Text(), cboFontStyle.Text());
    } else {
      UpdateControlProperty(*VBInstance->SelectedVBComponent(), cboProps.Text(), txtValue.Text(), txtFontSize.Text(),
                            cboFontStyle.Text());
    }
    // Only a normal window has a position worth keeping; a minimised or maximised one would store
    // the wrong geometry.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, MassPropertyUpdaterName);
  });
  MousePointer(0);
  vb::DoEvents();
}

void frmMassPropertyUpdater::UpdateControlProperty(vbide::VBComponent& component, const std::string& property,
                                                   const std::string& value, const std::string& fontSize,
                                                   const std::string& fontStyle) {
  try {
    const auto designer = component.Designer();
    if (!designer) return;
    const bool includeForm = chkIncludeForm.Value() == vb::vbChecked;
    if (property == "Font") {
      for (const vbide::VBControlRef& control : designer->VBControls()) {
        // Menus are passed over even when they have the property, so a mass change of Caption
        // leaves the menu texts alone.
        if (control->IsMenu()) continue;
        vbide::ControlProperty* font = control->Properties().Find("Font");
        // Find gives null for a control without the property, and the name must also match
        // exactly, case included.
        if (font && font->Name() == "Font") SetFont(*font->Object(), value, fontSize, fontStyle);
      }
      // The form comes after its controls, so a control that refuses the font leaves the form's
      // own font untouched.
      if (includeForm) SetFont(*designer->Properties("Font").Object(), value, fontSize, fontStyle);
    } else {
      for (const vbide::VBControlRef& control : designer->VBControls()) {
        if (control->IsMenu()) continue;
        vbide::ControlProperty* target = control->Properties().Find(property);
        // The value goes in as text whatever the property's type; a text that does not suit it
        // surfaces as an error in the handler below.
        if (target && target->Name() == property) target->SetValue(vbide::PropertyValue(value));
      }
      if (includeForm) designer->Properties(property).SetValue(vbide::PropertyValue(value));
    }
  } catch (const vb::DriverStop&) {
    // Must stand before the catch-all, which would otherwise turn this exception into a message
    // box and let the program carry on.
    throw;
  } catch (...) {
    const vb::VbError error = vb::CurrentError(std::current_exception());
    // A value the designer refuses, of the wrong type (13) or invalid (380), is reported: the
    // controls before it keep their new value, the user must not take the rest for done.
    if (error.Number == 13 || error.Number == 380) {
      // Where the designer tells why (a record of its binary file a new text cannot follow), so
      // does the message, below the usual line.
      constexpr std::string_view kPlain = "Invalid property value: ";
      // rfind with position 0 tests for a prefix. "Invalid property value: too long" yields "too
      // long"; a description without the prefix yields an empty text, and the message keeps to its
      // first line.
      const std::string why =
          error.Description.rfind(kPlain, 0) == 0 ? error.Description.substr(kPlain.size()) : std::string();
      vb::MsgBox("Error setting value for property!" + (why.empty() ? std::string() : "\r\n\r\n" + why),
                 vb::vbExclamation);
      SafeSetFocus(txtValue);
    } else if (error.Number == 50140 || error.Number == 40198) {
      vb::MsgBox("Either the file " + component.Name() +
                     " is readonly or it's checked in within Source Code control.",
                 vb::vbExclamation);
    } else {
      // Anything else (the designer's binary file unreadable) is told with the file it names: the
      // update stopped there.
      vb::MsgBox(error.Description, vb::vbExclamation);
    }
  }
}

void frmMassPropertyUpdater::cmdClose_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qv
