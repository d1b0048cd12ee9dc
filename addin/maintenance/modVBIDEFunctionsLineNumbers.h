// modVBIDEFunctions, the maintenance share: line numbering (Invert LineNumbers toggles a module
// between numbered and plain) and Remove All Comments.
#pragma once

#include <string>
#include <string_view>

#include "vbide/VBE.h"

namespace qv {

// True: the run goes on (also when the component was left alone); False: it stops.
bool Invert_LineNumbers_Mod(vbide::VBE& vbe, vbide::VBComponent& component);
// True when the pass ran to its end (stop False); False with stop True after a refusal or a
// reported error; False with stop untouched when there was nothing to number.
bool Add_Line_Numbers_Mod(vbide::VBE& vbe, vbide::VBComponent& component, bool& stop);
bool Remove_Line_Numbers_Mod(vbide::VBE& vbe, vbide::VBComponent& component, bool& stop);

// Strips every apostrophe comment of the module; drop takes away the lines that held only a
// comment, keepSelection moves the cursor up by the dropped lines above it.
bool RemoveAllCommentsFromCM(vbide::CodeModule& cm, bool dropMarkedLines, bool hourglass, bool keepSelection);
// The line with every quoted string, quotes included, turned into blanks (the same length).
std::string ChangeQuotes(std::string_view line);

}  // namespace qv
