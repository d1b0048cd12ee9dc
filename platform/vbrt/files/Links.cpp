#include "vbrt/files/Links.h"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "vbrt/edge/HostNames.h"
#include "vbrt/errors/VbError.h"

namespace vb {

namespace fs = std::filesystem;

namespace {

// The links the session read a file through, each with the file it led to then. A write follows a
// link only to that file: a link it never read through, or one pointed elsewhere since, is not
// the way to a file of the session's, and the write replaces the link itself. Only links are
// kept, so a read or write of a plain file costs one lstat more and nothing else.
struct LinksRead {
  std::mutex guard;
  std::unordered_map<std::string, fs::path> targets;
};

LinksRead& ReadLinks() {
  static LinksRead links;
  return links;
}

std::string LinkKey(const fs::path& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

}  // namespace

fs::path FollowLinks(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(current, ec)) return current;
    fs::path to = fs::read_symlink(current, ec);
    if (ec) return current;
    current = to.is_absolute() ? to : current.parent_path() / to;
  }
  Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path));
}

bool IsLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

fs::path WriteTarget(const fs::path& path) {
  if (!IsLink(path)) return path;
  fs::path read;
  {
    LinksRead& links = ReadLinks();
    std::lock_guard<std::mutex> lock(links.guard);
    auto it = links.targets.find(LinkKey(path));
    if (it == links.targets.end()) return path;
    read = it->second;
  }
  try {
    return FollowLinks(path) == read ? read : path;
  } catch (const VbError&) {  // a loop of links since: no file of the session's
    return path;
  }
}

void NoteReadThroughLink(const fs::path& path) {
  if (!IsLink(path)) return;
  fs::path target;
  try {
    target = FollowLinks(path);
  } catch (const VbError&) {
    return;
  }
  LinksRead& links = ReadLinks();
  std::lock_guard<std::mutex> lock(links.guard);
  links.targets[LinkKey(path)] = std::move(target);
}

}  // namespace vb
