// A help project's text (.hhp) as the help compilers read it: its options and where the names it
// gives lead. The help compiler's stand-in (qvhhc) and the Auto Documentor, which writes the
// project that a compiler of the user's choice then compiles, read it alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace help {

// Every value the project gives an option ("Compiled file"), in order. A compiler reads a key and
// its value with the blanks around them trimmed and in any case, and takes the last it finds.
std::vector<std::string> ProjectOptions(const std::string& hhp, std::string_view key);

// Whether a name the project gives leaves the project's folder as a compiler reads it, every "\"
// and "/" a folder step (the second byte of a double-byte character too, as chmcmd takes it): a
// root, a drive or a step up out of it.
bool LeavesProjectFolder(std::string_view name);

}  // namespace help
