// modGeneral: the add-in's shared procedures. Here: the text, path and array helpers and the
// sorts every tool uses; the first-run and upgrade defaults, the default lists, the default tool
// order, and the two lookups between placement flag names and captions. The window, geometry and
// environment procedures of the same module are declared in modGeneralWindows.h and
// modGeneralEnvironment.h, so that code without windows need not see the forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// ---- text ----
// Each reports an unexpected failure through the error window (or absorbs it, where noted) and
// then returns the empty text, False or 0. Positions count from 1, trimming removes blanks only.

// Trimmed, with the first character and every character after a blank in upper case.
std::string Capitalize(std::string_view text);
// The caption as displayed: single "&" markers dropped, "&&" shown as "&".
std::string RemoveSingleAmps(std::string_view caption);
// From the first upper-case letter A to Z on ("txtFirstName" -> "FirstName"); the whole name
// when it has none.
std::string ReturnStringFromUpperCase(std::string_view name);
bool HasLowerCaseLetter(std::string_view text);  // absorbs errors
bool IsLetter(std::string_view text);
// The text before the first "(".
std::string RemoveBracket(std::string_view text);
// The separated parts of the trimmed text in reverse order, joined again and trimmed.
std::string ReverseStringByChar(std::string_view text, std::string_view separator);
// A blank before every carriage return.
std::string AddBlankSpaceToTextInMultiLineTextBoxString(std::string_view text);
// Every "'" doubled, for the body of an SQL string constant.
std::string DoubleQuotesForSQL(std::string_view text);  // absorbs errors
// The text written as HTML text: "&", "<", ">", '"' and the braces as character references, so a
// page shows it exactly. With the documentor flag set, a failure goes to the Auto Documentor's
// error window.
std::string ProcessStringForHTMLTags(std::string_view text, bool autoDocumentor);
// A field of a text file that spreadsheets read, its fields split at the separator (",", or a tab):
// as it is, unless the separator, a quote or a line break would split or end it; then quoted, with
// its quotes doubled. A text that begins as a spreadsheet formula does (=, +, - or @, also behind
// tabs and carriage returns, which spreadsheets pass over) is quoted with a "'" in front, so a
// spreadsheet shows it as text and never runs it.
std::string SpreadsheetField(std::string_view text, char separator);
// Keys of list items that never read as numbers: "X" + text, and back.
std::string MakeKey(std::string_view text);  // absorbs errors
std::string GetKey(std::string_view key);

// ---- paths ----
// A path separates at "\" or "/", as the run time's path policy does: the IDE reports the files
// of projects on this system with "/".

// The trimmed path ending in a separator ("\" added when it has none); a blank path stays "".
std::string AddSlashToPath(std::string_view path);
// Up to and including the last separator: GetPath gives the whole text when there is none,
// GetPathOnly "".
std::string GetPath(std::string_view fullFileName);
std::string GetPathOnly(std::string_view path);      // absorbs errors
std::string GetFileNameOnly(std::string_view path);  // absorbs errors
// The file of that name in the folder (a path ending in a separator): error 52 (bad file name)
// for a name that would leave the folder, one holding "\" or "/", or "." or "..". Every file
// named after a project or component goes through it, whatever name a project file gave.
std::string FileInFolder(std::string_view folder, std::string_view name);

// ---- numbers and arrays ----

// The greatest multiple of |step| not above value; a step of 0 gives the value rounded.
long Floor(float value, float step);
// A random DLL base address: "&H" + hex of n * &H10000, n from 256 to 32767 (&H1000000 to &H7FFF0000).
std::string GetRandomHexNumber();  // absorbs errors
// A new GUID in the 38-character registry form; "" when the system cannot make one.
std::string GetRandomGuid();
// width - currentLength zeros ("" when the width is not larger).
std::string LeadingZeros(long width, long currentLength);
// Opens a slot after index by shifting the elements down one (the last one is dropped), then
// splits element index at the character position: the text from it on goes to index + 1.
// Nothing changes unless index <= the upper bound - 2.
void MoveArrayElements(std::vector<std::string>& array, long index, long position);

// ---- sorting ----
// In place between two inclusive bounds, ascending by each variant's key, compared ordinally.
// Equal keys end in no defined order. Bounds outside the array are reported (error 9) and leave
// it as it was.

void QuickSort(std::vector<std::string>& array, long low, long high);
// By the upper-case form of each element.
void QuickInsensitiveSort(std::vector<std::string>& array, long low, long high);
// By each element without its leading blanks, so empty and blank lines come first.
void QuickTrimmedSort(std::vector<std::string>& array, long low, long high);
// Documentation rows by the member name their link names ("Procedure", "Property", "Module").
void QuickSort_Table(std::vector<std::string>& array, long low, long high, std::string_view rowKind);
// The member name in "Module (m) Procedure (Name).html" for the row kind; other kinds give the row.
std::string ExtractValue(std::string_view row, std::string_view rowKind);

// ---- first-run defaults and tool order ----

// Brings the settings store up to the add-in's version: runs every version step newer than the
// stored marker, converts the older key names, adds the late tools, and switches the forced
// placements on. Called once per connection, after gstrAppName is set. A run that could not save
// everything goes on with the rest, reports the first failure (the store's file and the system's
// reason) once it is over, leaves the marker where the store stands, so that the next connection
// saves what is missing, and until then lets the settings read their first-run values
// (SetDefaultsUnsaved).
void CreateDefaultSettings();

// The default lists. Each returns true when every entry was written; a failure is reported through
// the error convention (the hot keys: skipped) and the entries written before it stay.
bool CreateDefaultVariablePrefixes();  // replaces the whole prefix table, or leaves it as it was
bool CreateDefaultHotKeys();           // the nine defaults; other tools' hot keys stay
bool CreateDefaultsWordComplete();     // the eight defaults; the user's other entries stay

// Replaces both order sections with the default order: menu "1" to "61", toolbar "1" to "62". A
// refused write leaves both as they were, so no tool drops out of the menu or toolbar.
bool CreateDefaultMenusToolbarOrder();

// Adds the placement flag name to the order section unless it is there already, after the last
// entry, whatever positions the user's list uses. True when the entry is there afterwards.
bool AppendToolOrderEntry(std::string_view section, std::string_view placementFlagName);

// The caption of a placement flag name ("SPB35nM164" -> "Procedure Builder"), or "".
std::string GetAddinNameFromRegValue(std::string_view regValue);
// The placement flag name of a caption for the list type "Menu" or "Toolbar"; any other list type
// gives the bare tool key, a caption not in the table an empty key.
std::string GetRegValueFromAddinName(std::string_view addinName, std::string_view listType);

}  // namespace qv
