// modGeneral: the add-in's shared procedures. Here: the first-run and upgrade defaults, the default
// lists, the default tool order, and the two lookups between placement flag names and captions.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Brings the settings store up to the add-in's version: runs every version step newer than the
// stored marker, converts the older key names, adds the late tools, and switches the forced
// placements on. Called once per connection, after gstrAppName is set; reports nothing.
void CreateDefaultSettings();

// The default lists. Each returns true when every entry was written; a failure is reported through
// the error convention (the hot keys: skipped) and the entries written before it stay.
bool CreateDefaultVariablePrefixes();  // replaces the whole prefix table
bool CreateDefaultHotKeys();           // the nine defaults; other tools' hot keys stay
bool CreateDefaultsWordComplete();     // the eight defaults; the user's other entries stay

// Replaces both order sections with the default order: menu "1" to "61", toolbar "1" to "62".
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
