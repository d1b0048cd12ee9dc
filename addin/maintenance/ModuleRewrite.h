// Writing a module's rewritten lines back through the IDE. Comment formatting and comment removal
// work out the new lines in memory first; this puts them in place with in-place replacements and
// as few inserts and deletes as the change needs, so that a procedure title is never cut out and
// put back (the IDE would drop its attributes with it: a default member, an enumerator, a
// description).
#pragma once

#include <string>
#include <vector>

#include "vbide/CodeModule.h"

namespace qv {

struct RewrittenLine {
  std::string text;
  long from = -1;  // the index (0-based) of the old line it replaces; -1 for a new line
};

// oldLines are the module's lines from firstLine on; newLines their replacement, the old lines
// they keep in their order (an old line missing from newLines is deleted). Returns whether the
// module changed. The lines land whole or not at all: a refusal of the IDE (the first change is
// the first refused) or any other failure part way propagates, the module as it was.
bool WriteBackLines(vbide::CodeModule& cm, long firstLine, const std::vector<std::string>& oldLines,
                    const std::vector<RewrittenLine>& newLines);

}  // namespace qv
