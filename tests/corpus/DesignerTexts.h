// What the designer tools that write texts (Auto Access Keys, the Mass Property Updater) must
// keep in a designer file and its binary companion, by FormTexts.h's own reading.
#pragma once

#include <filesystem>
#include <string>

#include "Checks.h"

namespace corpus {

// A designer file before and after a tool, each beside its companion in its folder: every line
// pointing into a companion names a file beside the designer and reads a whole record, unless it
// is the line as it was, which reads what it read before (nothing included); every text a line
// held before is still there. A line the tool wrote anew for the property `set` reads `value`.
Differences CompareDesignerTexts(const std::filesystem::path& beforeFolder, const std::string& before,
                                 const std::filesystem::path& afterFolder, const std::string& after,
                                 const std::string& set = {}, const std::string& value = {});

}  // namespace corpus
