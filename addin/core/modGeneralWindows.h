// modGeneral: what every tool window shares. Window geometry saved and restored under the
// window's own keys, the text-box and key-filter helpers, help, the shared modal windows, the
// hyperlink label, and the About box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

// ---- window geometry ----

inline constexpr long DefaultWindowLeft = 500;
inline constexpr long DefaultWindowTop = 500;
inline constexpr long DefaultWindowWidth = 3000;
inline constexpr long DefaultWindowHeight = 3000;

// The window's four keys; a window that keeps only its position gets empty size keys, a name not
// in the table leaves all four as they were.
void GetLeftAndTop(std::string_view windowName, std::string& leftKey, std::string& topKey, std::string& widthKey,
                   std::string& heightKey);
// Saves left, top, width and height when the option is on. A minimised or maximised window is
// not saved: its size is the screen's or the icon's, not the one it reopens with.
void SaveFormPosition(vb::Form& window, std::string_view windowName);
// Applies the stored geometry, or 500, 500, 3000, 3000, step by step; a failing step is skipped.
void RestoreFormPosition(vb::Form& window, std::string_view windowName);

// ---- text boxes and keys ----

// From a GotFocus handler: a box entered by Tab or an access key selects its whole text, one
// entered by a click or from code selects nothing.
void SelectTextOnFocus(vb::Form& window, vb::EditControl& control);

// Key filters for KeyPress handlers: the key code when admitted, 0 to swallow it. Every filter
// admits the edit keys (Backspace, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Backspace).
int Numbers_Only(int keyAscii, bool refuseMinus, bool refusePoint);
int Letters_Only(int keyAscii);
int ValidNameChars(int keyAscii);
int ValidTypeNameChars(int keyAscii);

// The read-only look: locked, button-face coloured and out of the tab order, but still enabled so
// its text can be selected and copied.
void SetTextBoxEnabled(vb::TextBox& textBox, bool enabled);

// "&About Qorvanette..."
std::string GetAboutMenuCaption();

// ---- help and the shared modal windows ----

// Opens the topic "Contents\" + topicPage of the add-in's help file, or says the file is missing.
void ShowHelp(long ownerHwnd, std::string_view topicPage);

// The General Options and Custom Error Handlers windows belong to later subsystems, which register
// their form classes by name (vb::RegisterFormClass); until then these do nothing.
void ShowGeneralOptions();
void ShowCustomErrorHandlers();

// Hides the window's mnuOptions, mnuSepOptions and mnuFileSep menus, those it has.
void HideOptionsMenu(vb::Form& window);

// Keeps the window drawing whatever the flag: callers pass False after filling a list and rely
// on the list drawing on.
void SetRedraw(vb::Window& control, bool redraw);
void MakeTopMost(long hWnd);
// A label acting as a link: 1 loaded (blue), 2 clicked (opens the address, purple, visited),
// 3 mouse left (no underline; purple when visited, else blue), 4 hovered (red, underlined).
void MakeLink(vb::Label& label, std::string_view address, int action, vb::Form& owner, bool& visited);
void SafeSetFocus(vb::Control& control);
// The "other projects" box of a window that keeps settings per project: every project key but the
// shown one, the first chosen; the box and its set-up button are enabled only when there is one.
// Keys compare without case, as the registry compares key names (and VB project names): a key
// spelt in other letters is the shown project's own entry, never a source to set it up from.
void FillOtherProjects(vb::ComboBox& others, vb::CommandButton& setUp, const std::vector<std::string>& projects,
                       std::string_view shown);

// ---- About box ----

// Shows the About box modally and unloads it.
void ShowAbout();

}  // namespace qv
