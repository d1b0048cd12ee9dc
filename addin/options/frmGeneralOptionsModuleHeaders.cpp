// frmGeneralOptions, the Module Headers page: the text put at the top of each kind of component's
// code when module headers are on, with its placeholders.
#include <string>

#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmGeneralOptions";


const std::string_view* TemplateKey(const vb::ComboBox& types) {
  const int index = types.ListIndex();
  return index >= 0 && index < 5 ? &setting::ModuleHeaderTemplates[index].Key : nullptr;
}

// The module header is inserted line by line at CR LF, whatever breaks the editor holds.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The editor, the type list and Add follow the switch; the states alone when the page shows.
void frmGeneralOptions::ModuleHeaderStates() {
  const bool on = chkModuleHeader.Value() == vb::vbChecked;
  txtModuleHeader.Locked(!on);
  txtModuleHeader.TabStop(on);
  for (vb::Control* c : std::initializer_list<vb::Control*>{&cmdAdd, &cboStandardElements, &lblModuleType, &cboModuleType})
    c->Enabled(on);
}

void frmGeneralOptions::chkModuleHeader_Click() {
  vb::Guard(kForm, "chkModuleHeader_Click", [&] {
    ModuleHeaderStates();
    if (chkModuleHeader.Value() == vb::vbChecked) {
      cboModuleType.ListIndex(0);
      txtModuleHeader.Text(Options::ReadText(setting::ModuleHeaderTemplates[0].Key));
    } else {
      txtModuleHeader.Text("");
      cmdUpdateModuleHeaders.Enabled(false);
    }
    Options::WriteText(setting::ModuleHeaders.Key,
                       CheckBoxSetting(setting::ModuleHeaders.Key, chkModuleHeader, std::to_string(chkModuleHeader.Value())));
  });
}

void frmGeneralOptions::cboModuleType_Click() {
  vb::Try([&] {
    if (const std::string_view* key = TemplateKey(cboModuleType)) txtModuleHeader.Text(Options::ReadText(*key));
    cmdUpdateModuleHeaders.Enabled(false);
  });
}

void frmGeneralOptions::txtModuleHeader_Change() { cmdUpdateModuleHeaders.Enabled(true); }

// Enter makes a new line while the editor has the focus.
void frmGeneralOptions::txtModuleHeader_GotFocus() {
  vb::Try([&] { cmdOK.Default(false); });
}

void frmGeneralOptions::txtModuleHeader_LostFocus() {
  vb::Try([&] {
    if (chkModuleHeader.Value() != vb::vbUnchecked) cmdOK.Default(true);
  });
}

void frmGeneralOptions::txtModuleHeader_KeyDown(int& KeyCode, int Shift) {
  vb::Try([&] {
    if (KeyCode != vb::vbKeyTab || (Shift & vb::vbShiftMask)) return;
    KeyCode = 0;
    txtModuleHeader.SelText(mstrTabBlanks);
  });
}

// The Tab itself is swallowed: its blanks went in on the key going down.
void frmGeneralOptions::txtModuleHeader_KeyPress(int& KeyAscii) {
  if (KeyAscii == vb::vbKeyTab) KeyAscii = 0;
}

// The element goes in at the editor's caret, replacing its selection; the clipboard is left alone.
void frmGeneralOptions::cmdAdd_Click() {
  vb::Try([&] {
    txtModuleHeader.SelText(cboStandardElements.Text());
    vb::Try([&] { txtModuleHeader.SetFocus(); });
  });
}

void frmGeneralOptions::cmdUpdateModuleHeaders_Click() {
  // A template the store refuses is reported, and the page stays pending so nothing is lost.
  vb::Guard(kForm, "cmdUpdateModuleHeaders_Click", [&] {
    SaveWindowPosition();
    if (const std::string_view* key = TemplateKey(cboModuleType))
      Options::WriteText(*key, WithCrLf(txtModuleHeader.Text()));
    cmdUpdateModuleHeaders.Enabled(false);
  });
}

void frmGeneralOptions::SetTabs6(bool show) {
  vb::Guard(kForm, "SetTabs6", [&] {
    // Showing the page again keeps the type, the text and a pending edit.
    ShowPage(show, {&chkModuleHeader, &txtModuleHeader, &cboModuleType, &cmdUpdateModuleHeaders, &cboStandardElements,
                    &cmdAdd},
             {&fraModuleHeader, &chkModuleHeader, &txtModuleHeader, &lblModuleType, &cboModuleType,
              &cmdUpdateModuleHeaders, &cboStandardElements, &cmdAdd, &cmdOK, &cmdCancel},
             {{fraModuleHeader, "M&odule Headers"},
              {chkModuleHeader, "Module Heade&rs"},
              {cmdAdd, "&Add"},
              {lblModuleType, "&Type:"},
              {cmdUpdateModuleHeaders, "&Update"}},
             chkModuleHeader, &frmGeneralOptions::ModuleHeaderStates);
  });
}

}  // namespace qv
