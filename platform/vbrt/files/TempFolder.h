// The system's temporary folder, and the scratch folders and files made in it. A temporary folder
// that cannot take them is named, with what is wrong with it, since the name the scratch item
// would have had means nothing to the user.
#pragma once

#include <filesystem>
#include <string_view>

namespace vb {

// TMPDIR when it is set and not empty, else /tmp, as the system's own tools take it.
std::filesystem::path TempFolder();

// A new folder of this user's own (mode 0700) in the temporary folder, named `prefix` and six
// random characters. A temporary folder that is missing or is no folder raises 76 "Path not
// found"; one that refuses the new folder (read-only, full, not the user's) 75 "Path/File access
// error". Either names the temporary folder and the cause.
std::filesystem::path MakeTempFolder(std::string_view prefix);

// A new file without a name in the temporary folder, open for reading and writing (and closed on
// exec): it lives as long as a descriptor holds it. Its failures are told as MakeTempFolder's.
int OpenUnnamedTempFile(std::string_view prefix);

}  // namespace vb
