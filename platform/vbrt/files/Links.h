// Symbolic links as the file calls follow them: where a link leads, and which links the session
// read a file through, so that a write goes where the read came from (SafeWrite.h).
#pragma once

#include <filesystem>

#include "vbrt/edge/NamesOnDisk.h"

namespace vb {

// The file a path names after following its links (the path itself when it is no link, or a
// link whose target is missing: then that target); error 75 for a loop of links.
std::filesystem::path FollowLinks(const std::filesystem::path& path);
// Whether the name is a symbolic link (a dangling one too).
bool IsLink(const std::filesystem::path& path);
void FollowLinks(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
void IsLink(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// A read of the file through a symbolic link, noted for the writer (see WriteFileAtomic): the
// file reads call it.
void NoteReadThroughLink(const std::filesystem::path& path);
void NoteReadThroughLink(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// The file a write of `path` goes to: the file a link read through still leads to, else the
// name itself.
std::filesystem::path WriteTarget(const std::filesystem::path& path);
void WriteTarget(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

}  // namespace vb
