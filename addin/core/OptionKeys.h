// The settings of "Options" that General Options keeps and the tools read, each named here once with
// the one way it is read. The General Options table writes them; every tool reads them through these.
// A setting local to one tool's window stays beside that tool (DocumentorOptions.h, ...), as typed.
#pragma once

#include <string>
#include <string_view>

#include "core/modSettings.h"

namespace qv {

// Each setting holds its key and the text read when the key was never set (empty where a missing
// key has always failed the read, as VB's conversion of "" does).

// A text, as stored.
struct TextSetting {
  std::string_view Key;
  std::string_view Default;
  std::string Read() const { return Options::ReadText(Key, Default); }
};

// A flag: Options::ReadFlag, so "True"/"False" in any case and a number both read. An empty Default
// is a flag the store must hold (Options::ReadFlag(key)).
struct FlagSetting {
  std::string_view Key;
  std::string_view Default;
  bool Read() const;
};

// A check box's state ("1" checked, "0" not), read by the same rule as a flag: any number but 0
// ("-1", "2", " 1") or "True" is on. Missing, the Default ("" is off).
struct StateSetting {
  std::string_view Key;
  std::string_view Default;
  bool Read() const;
};

// A whole number: Options::ReadLong. An empty Default is a number the store must hold
// (Options::ReadLong(key)).
struct NumberSetting {
  std::string_view Key;
  std::string_view Default;
  long Read() const;
  void Write(long value) const { Options::WriteLong(Key, value); }
};

namespace setting {

// The add-in's own toolbar: shown when 1 (a text that is no number fails the connection, as it
// always has), and where it was left.
inline constexpr NumberSetting UseOwnToolbar{"CmTUs155", ""};
inline constexpr NumberSetting OwnToolbarPosition{"ComTorPon156", ""};
inline constexpr NumberSetting OwnToolbarRowIndex{"CuToRwI157", ""};
inline constexpr NumberSetting OwnToolbarLeft{"CuTlrft158", ""};
inline constexpr NumberSetting OwnToolbarTop{"CTorp159", ""};
// The add-in's own menu: used when 1, and its place on the menu bar.
inline constexpr NumberSetting UseOwnMenu{"CMergu161", ""};
inline constexpr NumberSetting OwnMenuPosition{"CuMLon162", ""};

// Page 1, General: where the add-in's entries start a group on the IDE's menus.
inline constexpr FlagSetting ControlMenuSeparator{"greiwuh43hferwc3dsf", "False"};
inline constexpr FlagSetting ProjectExplorerSeparator{"fghdghjdghg", "False"};
inline constexpr FlagSetting CodeMenuSeparator{"sdfgs567dfgs5dfgsdfg", "False"};
inline constexpr FlagSetting ImmediateWindowSeparator{"dfghdghgfhsdfhgf", "False"};
inline constexpr FlagSetting CloseWindowMenuSeparator{"sdfghdhfjdgyjdj", "False"};

// Page 1, General: what the tools do.
inline constexpr StateSetting ConfirmCancel{"CCAMC19", "0"};
// Renaming a control renames its event procedures while this is a number other than 0.
inline constexpr NumberSetting RenameControlInCode{"gf3sdgsfg3sfg", "0"};
inline constexpr StateSetting MaximiseForms{"VMM18", ""};
inline constexpr StateSetting RenameComponents{"RComWA15", ""};
inline constexpr StateSetting AddVBErrorHandler{"sreg453sdfgsdfgsdfg", "0"};
inline constexpr StateSetting CheckVersionAtStartup{"dzfjkgzsdu76basd67bhsdjkbv", ""};
inline constexpr FlagSetting RemoveCompiledFilesOnClose{"ReCFonCl16", ""};
inline constexpr FlagSetting ClearWorkspaceFilesOnClose{"dvdfg348sdfgsdg", "False"};
inline constexpr FlagSetting SupportWheelMouse{"dfghdghgjghdfh", "False"};
inline constexpr FlagSetting UseControlPanelWheelSetting{"hdhdgdgh", "False"};
inline constexpr TextSetting WheelMouseLines{"dhdfghetyhjgfh", "3"};
// The date format of generated headers and texts; the first-run value is the default.
inline constexpr TextSetting DateFormat{"DefDF17", "dd mmm yyyy"};

// The prefix a new component of each kind is given (Page 1's component prefixes).
inline constexpr TextSetting FormPrefix{"e267m", "frm"};
inline constexpr TextSetting ClassPrefix{"O269fs", "cls"};

// List My Callers' options, which the Report window's width follows too.
inline constexpr NumberSetting CallersMaxWidth{"etrertretre4fg405ertwrt", "80"};
inline constexpr FlagSetting CallersModuleDeclarations{"srtgkhsdfjh46vsdfgshg", "0"};
inline constexpr TextSetting CallersCancelWindowDelay{"43tsdfvsdfgsdfgsdfg", "0"};

}  // namespace setting

}  // namespace qv
