// Custom utilities: up to ten of the user's own programs on the IDE's menu, stored in section
// "sdfg4576jhserygyer" as name = "path;maximised flag;parameters". A click starts the program with
// "{Active Module}" and "{Active Project}" in its parameters replaced by the selected component's
// file and the active project's file.
#pragma once

#include <array>
#include <string>

#include "office/CommandBars.h"
#include "vbide/VBE.h"

namespace qv {

class Connect;

struct CustomUtilitySlot {
  office::CommandBarControlRef Item;
  std::string Path;
  std::string Parameters;
  bool Maximized = false;
};
extern std::array<CustomUtilitySlot, 10> gCustomUtilities;

// Loads the store into the slots and puts their items on the menu.
void PutCustomUtilitiesIntoIDE(Connect& connect);
void AddCustomUtilitiesMenu(Connect& connect, office::CommandBarControlRef& item, int slot, const std::string& name,
                            const std::string& path, bool maximized, const std::string& parameters);
// Starts the program directly, never through a shell: the path as the program, the expanded
// parameters as its one argument (none when they are empty). Window style 3 when maximised, else 1.
void RunCustomUtility(vbide::VBE& vbe, const std::string& path, const std::string& parameters, bool maximized);
void CustomUtilityClick(Connect& connect, int slot);

// Fills the host's entries for the clipboards and the custom utilities. Runs when the library loads.
void InstallEditingServices();

}  // namespace qv
