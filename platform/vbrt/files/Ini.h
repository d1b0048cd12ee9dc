// INI files as the Win32 profile API reads them. Sections and keys compare without regard to
// case; the first section and the first key of a name win; a value is trimmed of blanks and
// tabs, and one pair of matching quotes around it is dropped; lines starting with ";" are
// comments. A file named without a folder is looked for in the Windows folder (C:\Windows, through
// the path policy).
#pragma once

#include <string>
#include <string_view>

namespace vb {

// GetPrivateProfileString with the buffer the way the API leaves it. `buffer` stands for the
// caller's fixed-length string (VB's String * n or Space(n)): its first characters are
// overwritten with the result and a NUL, the rest of it is left as it was. `size` is the length
// the caller passes; it is held to the buffer's real length so that no call writes past it.
//  - section and key given: the value, or the default (its trailing blanks dropped) when there is
//    none; a value longer than size - 1 is cut to size - 1 characters. Returns the characters
//    copied, NUL not counted.
//  - key null: the names of the section's keys, each ended by a NUL, with one more NUL after the
//    last; section null: the names of the sections likewise. When they do not fit, the list is cut
//    and ended by two NULs, and the result is size - 2.
long GetPrivateProfileString(const char* section, const char* key, const char* defaultText, std::string& buffer,
                             long size, std::string_view fileName);

}  // namespace vb
