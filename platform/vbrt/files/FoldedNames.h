// The folded form of a file name, by which two spellings are found to name one file (FileNames.h
// tells the rules: case, composed accents, and a name's one reading as UTF-8 or the code page).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vb {

// The folded form of a name, from its one reading (see above).
std::u32string FoldedName(std::string_view name);

// Whether two names are spellings of one name (see above).
bool SameNameFolded(std::string_view a, std::string_view b);
// A host path ("/" separating) folded a step at a time: each name has its own reading, so a
// folder's UTF-8 name and a file's code-page name in one path each fold as they are.
std::u32string FoldedPath(const std::filesystem::path& path);

}  // namespace vb
