// Zip archives written through libzip. An archive is always written whole: the entries go into a
// temporary file beside the target, which replaces the target only once it is complete and on
// disk, so a failed write leaves an earlier archive of that name exactly as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/edge/HostEdge.h"
#include "vbrt/errors/VbError.h"

namespace vbzip {

namespace fs = std::filesystem;

struct Entry {
  fs::path Source;   // the file on disk
  vb::Utf8Text Name;  // the name stored in the archive ("Work/Shop/Form1.frm") (EntryName)
};

// The stored form of a path, in UTF-8: relative, "/" between folders, no drive, no leading
// separator, no "." segments, each ".." taking the folder before it away and dropped at the top
// ("C:\Work\Shop\Form1.frm" -> "Work/Shop/Form1.frm", "/a/App/../b.bas" -> "a/b.bas"). The path's
// type says which side of the edge it is on (vbrt/edge/HostEdge.h):
//  - VB text: the code page, whatever its bytes look like; "\" and "/" separate, a drive letter
//    is dropped, and a "\" that is the second byte of a double-byte character belongs to it;
//  - a path naming its file as it stands on disk: "/" separates, and each name is UTF-8 where its
//    bytes are UTF-8, else the code page's own bytes. A "\" of its own inside a name is stored as
//    "_", since readers of an archive take a "\" in an entry's name for a folder step.
vb::Utf8Text EntryName(std::string_view vbPath);
vb::Utf8Text EntryName(const fs::path& onDisk);

// Writes the archive with the entries in order. level 0 stores them; 1 to 9 deflate at that level.
// progress gets the share done, 0 to 100, as it grows. Raises vb::VbError: 75 when the target is
// read-only (it is left alone), 53 when an entry's file can't be read, 76 when the folder is
// missing, 61 for a full disk (wherever the space ran out), the error of the system's cause for a
// write it refused, 57 for any other failure; in every case nothing is left behind.
void WriteArchive(const fs::path& target, const std::vector<Entry>& entries, int level,
                  const std::function<void(int percent)>& progress = {});

// The error for libzip's failure to finish an archive: its error code, and the system's reason
// (errno) where the failure had one, else 0.
vb::VbError ArchiveError(int zipError, int systemError, const fs::path& target, const std::string& why);

}  // namespace vbzip
