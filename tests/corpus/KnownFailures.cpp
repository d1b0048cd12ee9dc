/*
 * Parses the list of known failures into entries in file order and looks one up by command and
 * target. FindKnown walks the vector ReadKnown returns, so an earlier line wins over a later one
 * that fits too.
 */
#include "KnownFailures.h"

#include <sstream>

#include "CheckText.h"
#include "VbCode.h"

namespace corpus {

std::vector<Known> ReadKnown(const std::filesystem::path& file) {
  std::vector<Known> out;
  if (file.empty()) return out;
  for (const std::string& raw : corpus::SplitLines(ReadAll(file))) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::stringstream s(line);
    Known k;
    // Blanks part the first two words; whatever follows them is the reason, which may hold blanks
    // or be empty.
    s >> k.command >> k.target;
    std::getline(s, k.reason);
    k.reason = Trim(k.reason);
    out.push_back(k);
  }
  return out;
}

// The pointer aims into `known`, so it holds only while that vector lives unchanged.
const Known* FindKnown(const std::vector<Known>& known, const std::string& command, const std::string& module,
                       const std::string& project) {
  for (const Known& k : known)
    if (k.command == command && (k.target == "*" || k.target == module || k.target == project)) return &k;
  return nullptr;
}

}  // namespace corpus
