// The one path policy. The add-in speaks Windows paths ("C:\Projects\App\frmMain.frm",
// App.Path & "\Events\" & name); this maps them onto the host's file system:
//  - "\" and "/" both separate;
//  - a drive letter maps onto a configured root (SetDriveRoot, or the environment variable
//    QORVANETTE_DRIVE_C=/some/dir for drive C:); an unconfigured drive maps onto "/";
//  - a component that does not exist in the exact case is looked up without regard to case,
//    since VB project files reference files in any case; components that don't exist at all
//    are kept as written (so new files are created as named).
// Read-only is the owner-write bit of the mode, and it is honoured even when running as root,
// as Windows honours the read-only attribute for an administrator.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vb {

namespace fs = std::filesystem;

void SetDriveRoot(char drive, const fs::path& root);

// A Windows (or host) path as the host path it names. Relative paths stay relative to the
// current directory unless a base is given.
fs::path HostPath(std::string_view windowsPath);
fs::path HostPath(std::string_view windowsPath, const fs::path& base);

// The host path as the add-in shows it: the generic string with "\" separators left as "/"
// (the add-in only concatenates and splits on "\" or "/" through the helpers).
std::string PathText(const fs::path& path);

bool IsReadOnly(const fs::path& path);
void SetReadOnly(const fs::path& path, bool readOnly);

// The whole file as bytes; error 53 when missing, 75 when unreadable.
std::string ReadFileBytes(const fs::path& path);

// Writes the file atomically: the bytes go to a temporary file beside it, which then replaces
// it, so a failure never leaves half a file. The file's mode is kept. A read-only target raises
// error 75 (Path/File access error) and is left untouched; a missing folder raises 76.
void WriteFileAtomic(const fs::path& path, std::string_view bytes);

}  // namespace vb
