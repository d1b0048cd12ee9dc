// modGeneral: window geometry and the tool-window helpers.
#include <cmath>
#include <filesystem>
#include <typeinfo>
#include <string>
#include <utility>

#include "core/Mailto.h"
#include "core/OptionKeys.h"
#include "core/WindowGeometry.h"
#include "core/frmAbout.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbrt/App.h"
#include "vbrt/CodePage.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/FileNames.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"
#include "vbrt/UserDriver.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modGeneral";

// The system colours a text box takes, as VB names them.
constexpr long vbWindowBackground = static_cast<long>(0x80000005);
constexpr long vbButtonFace = static_cast<long>(0x8000000F);

constexpr long RGB(long red, long green, long blue) { return red + green * 256 + blue * 65536; }
constexpr long kLinkColor = RGB(0, 0, 255);
constexpr long kVisitedColor = RGB(128, 0, 128);
constexpr long kHoverColor = RGB(255, 0, 0);

constexpr int kCtrlC = 3, kBackspace = 8, kCtrlV = 22, kCtrlX = 24, kCtrlBackspace = 127;

bool IsEditKey(int k) {
  return k == kBackspace || k == kCtrlC || k == kCtrlV || k == kCtrlX || k == kCtrlBackspace;
}
bool IsAsciiLetter(int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }
bool IsDigitKey(int k) { return k >= '0' && k <= '9'; }

// A stored edge as a number of twips: the number at the start of the text, 0 when there is none.
long StoredTwips(std::string_view key, long defaultValue) {
  return vb::CLng(vb::Val(Options::ReadText(key, std::to_string(defaultValue))));
}

// Opening a help topic is told to the transcript, where the HTML Help viewer would show it.
void TranscriptHelp(const std::string& helpFile, const std::string& topic) {
  vb::TranscriptLine("help " + vb::ShownText(helpFile) + "::" + vb::ShownText(topic));
}

// A shared modal window of a later subsystem, by its form class name.
void ShowRegisteredModal(std::string_view formName, std::string_view geometryName) {
  vb::Try([&] {
    // Already open beside the IDE (General Options from the Add-Ins menu): it cannot be shown
    // modally, and unloading it would drop what the user has not saved yet. It comes to the front.
    if (vb::Form* open = vb::Forms().Find(formName); open && open->Visible()) {
      open->Show(vb::vbModeless);
      return;
    }
    vb::Form* form = vb::Forms().LoadByName(formName);
    if (!form) return;
    if (!geometryName.empty()) RestoreFormPosition(*form, geometryName);
    vb::Try([&] { form->Show(vb::vbModal); });
    // The window may have unloaded itself; look it up again rather than trust the pointer.
    if (vb::Form* still = vb::Forms().Find(formName)) vb::Unload(*still);
  });
}

}  // namespace

void GetLeftAndTop(std::string_view windowName, std::string& leftKey, std::string& topKey, std::string& widthKey,
                   std::string& heightKey) {
  vb::Guard(kModule, "GetLeftAndTop", [&] {
    for (const WindowGeometryRow& row : WindowGeometryRows()) {
      if (row.WindowName != windowName) continue;
      leftKey = row.LeftKey;
      topKey = row.TopKey;
      widthKey = row.WidthKey;
      heightKey = row.HeightKey;
      return;
    }
  });
}

void SaveFormPosition(vb::Form& window, std::string_view windowName) {
  // A value that is no number counts as off: VB's Resume Next runs the Exit Sub of a failed test.
  bool save = false;
  vb::Try([&] { save = vb::CLng(Options::ReadText(setting::SaveWindowLocation.Key, setting::SaveWindowLocation.Default)) != 0; });
  if (!save || window.WindowState() != vb::vbNormal) return;
  std::string keys[4];
  GetLeftAndTop(windowName, keys[0], keys[1], keys[2], keys[3]);
  const long values[4] = {window.Left(), window.Top(), window.Width(), window.Height()};
  for (int i = 0; i < 4; ++i) {
    if (keys[i].empty()) continue;
    vb::Try([&] { Options::WriteText(keys[i], vb::CStr(values[i])); });
  }
}

void RestoreFormPosition(vb::Form& window, std::string_view windowName) {
  std::string left, top, width, height;
  GetLeftAndTop(windowName, left, top, width, height);
  // No value is compared with the screen: a window stored off the desktop opens there.
  if (!left.empty()) vb::Try([&] { window.Left(StoredTwips(left, DefaultWindowLeft)); });
  if (!top.empty()) vb::Try([&] { window.Top(StoredTwips(top, DefaultWindowTop)); });
  if (!width.empty()) vb::Try([&] { window.Width(StoredTwips(width, DefaultWindowWidth)); });
  if (!height.empty()) vb::Try([&] { window.Height(StoredTwips(height, DefaultWindowHeight)); });
}

void SelectTextOnFocus(vb::Form& window, vb::EditControl& control) {
  vb::Try([&] {
    if (!vb::IsKeyDown(vb::vbKeyTab) && !vb::IsKeyDown(vb::vbKeyMenu)) {
      control.SelLength(0);
      return;
    }
    if (control.Width() > window.TextWidth(control.Text())) {
      // Caret at the start, so the beginning of the text stays in view.
      vb::SendKeys("{END}", true);
      vb::SendKeys("+{HOME}", true);
    } else {
      control.SelStart(0);
      control.SelLength(static_cast<long>(control.Text().size()));
    }
  });
}

int Numbers_Only(int keyAscii, bool refuseMinus, bool refusePoint) {
  return vb::Guard(kModule, "Numbers_Only", 0, [&] {
    const bool admitted = IsDigitKey(keyAscii) || keyAscii == '(' || keyAscii == ')' || IsEditKey(keyAscii) ||
                          (keyAscii == '-' && !refuseMinus) || (keyAscii == '.' && !refusePoint);
    return admitted ? keyAscii : 0;
  });
}

int Letters_Only(int keyAscii) {
  const bool admitted = IsAsciiLetter(keyAscii) || keyAscii == '(' || keyAscii == ')' || keyAscii == '_' ||
                        IsEditKey(keyAscii);
  return admitted ? keyAscii : 0;
}

int ValidNameChars(int keyAscii) {
  // A name takes the code page's letters (é, ö, š ...), as VB does; only Letters_Only keeps to A to Z.
  // A double-byte character arrives as one negative KeyAscii holding both bytes; VB takes any
  // such character as a name letter.
  const bool letter = keyAscii >= 0 && keyAscii <= 255 ? vb::IsNameLetter(static_cast<char>(keyAscii))
                                                       : keyAscii < 0 && vb::IsLeadByte(static_cast<char>((keyAscii >> 8) & 0xFF));
  // A combining mark (a Vietnamese tone mark, a Thai vowel or tone mark, a Hebrew point, an Arabic
  // haraka) is typed after its letter and belongs to it, as a pasted name keeps it.
  const bool mark = keyAscii >= 0 && keyAscii <= 255 && vb::IsCombiningMark(static_cast<char>(keyAscii));
  const bool admitted = letter || mark || IsDigitKey(keyAscii) || keyAscii == '(' || keyAscii == ')' ||
                        keyAscii == '_' || IsEditKey(keyAscii);
  return admitted ? keyAscii : 0;
}

int ValidTypeNameChars(int keyAscii) {
  return ValidNameChars(keyAscii) != 0 || keyAscii == '.' ? keyAscii : 0;
}

void SetTextBoxEnabled(vb::TextBox& textBox, bool enabled) {
  vb::Try([&] {
    textBox.Locked(!enabled);
    textBox.BackColor(enabled ? vbWindowBackground : vbButtonFace);
    textBox.TabStop(enabled);
  });
}

std::string GetAboutMenuCaption() { return "&About " + gstrAppName + "..."; }

void ShowHelp(long, std::string_view topicPage) {
  vb::Try([&] {
    const std::string folder = vb::App().Path();
    const std::string helpFile = folder + "\\" + "Qorvanette.chm";
    std::error_code ec;
    if (std::filesystem::is_regular_file(vb::HostPath(helpFile), ec)) {
      TranscriptHelp(helpFile, "Contents\\" + std::string(topicPage));
      return;
    }
    vb::MsgBox("The help file for " + gstrAppName + ", " + vb::ShownText(helpFile) + ", appears to be missing. " +
                   std::string(vb::vbCrLf) + std::string(vb::vbCrLf) + "Please extract the help file from the " +
                   gstrAppName + " zipfile or download the latest version from the web site.",
               vb::vbExclamation, gstrAppName);
  });
}

void ShowGeneralOptions() { ShowRegisteredModal("frmGeneralOptions", "General Options"); }

// The window restores its own geometry while it loads.
void ShowCustomErrorHandlers() { ShowRegisteredModal("frmCustomErrorHandlers", ""); }

void HideOptionsMenu(vb::Form& window) {
  for (std::string_view name : {"mnuOptions", "mnuSepOptions", "mnuFileSep"})
    vb::Try([&] {
      if (vb::Control* menu = window.FindControl(name)) menu->Visible(false);
    });
}

void SetRedraw(vb::Window& control, bool) {
  vb::Try([&] { control.SetRedraw(true); });
}

void MakeTopMost(long hWnd) {
  vb::Try([&] {
    if (vb::Window* window = vb::WindowFromHandle(hWnd)) window->SetTopMost(true);
  });
}

// The owner window is the parent of any message the shell shows; the desktop's opener shows none.
void MakeLink(vb::Label& label, std::string_view address, int action, vb::Form&, bool& visited) {
  vb::Guard(kModule, "MakeLink", [&] {
    switch (action) {
      case 1:
        label.ForeColor(kLinkColor);
        break;
      case 2:
        if (OpenWebAddress(address) <= 32) break;
        label.ForeColor(kVisitedColor);
        visited = true;
        break;
      case 3:
        label.Font().Underline = false;
        label.ForeColor(visited ? kVisitedColor : kLinkColor);
        break;
      case 4:
        label.ForeColor(kHoverColor);
        label.Font().Underline = true;
        break;
      default:
        break;
    }
  });
}

void SafeSetFocus(vb::Control& control) {
  vb::Try([&] { control.SetFocus(); });
}

void FillOtherProjects(vb::ComboBox& others, vb::CommandButton& setUp, const std::vector<std::string>& projects,
                       std::string_view shown) {
  others.Clear();
  for (const std::string& project : projects)
    if (!vb::IEquals(project, shown)) others.AddItem(project);
  const bool any = others.ListCount() > 0;
  if (any) others.ListIndex(0);
  others.Enabled(any);
  setUp.Enabled(any);
}

void ShowAbout() {
  vb::Try([] {
    frmAbout& about = vb::FormInstance<frmAbout>();
    vb::Try([&] { about.Show(vb::vbModal); });
    // OK unloads the box itself; only a box closed otherwise is still there.
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmAbout))) vb::Unload(*still);
  });
}

}  // namespace qv
