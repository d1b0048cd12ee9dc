// File names as Windows compares them: which spellings name one file.
//
// Comparing. VB writes names into its files in the code page and in any case; a checkout on Linux
// holds them in UTF-8, some tools in decomposed form (an "o" followed by a combining acute accent
// for "ó"), and an editor may save a project file as UTF-8. Two spellings name one file when
// their folded forms meet:
//  - letters of the code page compare without regard to case, as IEquals folds them;
//  - a letter followed by a combining accent is the accented letter of the code page, where the
//    code page has one;
//  - a name whose bytes are UTF-8 (beyond ASCII) is read as UTF-8, any other as code-page text,
//    as a new name is made (Paths.h): so a code-page name meets the UTF-8 spelling of its text,
//    and two UTF-8 names meet only as UTF-8. Their bytes read as the code page would fold bytes
//    inside a character ("\xE3\x83\x8E" and "\xE3\x83\x9E", two different letters, hold
//    a code-page capital and its small letter), so that reading of a UTF-8 name meets only
//    itself: a name spelled as the UTF-8 of those same bytes is found as written (Paths.cpp).
// Characters the code page lacks compare as they are.
//
// Finding (HostPath, Paths.h). Each component of a path is looked for as written, then in its
// UTF-8 spelling, then as each entry of its folder whose name folds to the same form, in the
// order of their bytes. Where two entries spell one name (a checkout of a Windows repository
// holding "Modules" and "modules", or "Form1.frm" and "FORM1.FRM"), each is followed in that
// order until the whole path is found; the first path found wins. When none leads all the way,
// the path is the one that got furthest on disk (the first of those) with the rest as written.
// A host path ("/home/...") is the host's own spelling: a component on disk as written is taken
// as it is, so that a folder beside it in another case (a second checkout) is never entered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vbrt/edge/HostNames.h"
#include "vbrt/edge/ShownText.h"
#include "vbrt/files/FoldedNames.h"

namespace vb {

// Whether two paths (Windows or host, as the add-in holds them) name one file as the file system
// finds them: the same file (device and inode) where both are on disk; where neither is, the same
// name folded, in the same folder where their folders are on disk.
bool SameFileName(std::string_view a, std::string_view b);

// Which of many names first names one file with a given name, as SameFileName answers asked of
// each name in turn, at the cost of asking it of the few that can: the names whose file was that
// file (device and inode) when the index was made, and those whose folder and name, or whole path,
// fold as its own do. A name whose file was written anew since (a new inode under the same name,
// as a Get or a save leaves it) is still found through its folder and name; a link is found
// through what it leads to as well.
class FileNameIndex {
 public:
  explicit FileNameIndex(std::vector<std::string> names);
  // The position of the first name that SameFileName finds the same as `name`, if any.
  std::optional<std::size_t> Find(std::string_view name) const;

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::vector<std::size_t>> byKey_;  // positions, rising
};


}  // namespace vb
