// Names on disk as VB text and as a message shows them: the host's side of a name brought back to
// the code page (HostPath of Paths.h makes the other crossing).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vbrt/edge/NamesOnDisk.h"

namespace vb {

// The host path as the add-in shows it: the generic string with "\" separators left as "/"
// (the add-in only concatenates and splits on "\" or "/" through the helpers), in its code-page
// spelling where it has one. A message names a path through ShownPath, which escapes it too.
std::string PathText(const std::filesystem::path& path);
void PathText(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Text from the host that may name its files (a name, a variable's value, a program's report) as
// VB text: where its bytes are UTF-8, its code-page spelling where it has one, whatever the
// locale; else its bytes.
std::string HostText(std::string_view text);

// A host path: its own bytes where they reach the terminal as they are (Utf8, EightBit), as `ls`
// prints them; its code-page spelling (PathText) on a console that prints the code page.
std::string ShownPath(const std::filesystem::path& path);
void ShownPath(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Text from the host that names its files (a path typed on the command line, a loader's report),
// shown as ShownPath shows a path.
std::string ShownHostText(std::string_view host);

}  // namespace vb
