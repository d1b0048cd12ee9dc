#include "vbrt/files/FileNames.h"

#include <algorithm>

#include "vbrt/files/Paths.h"

namespace vb {

namespace {

// What a name is filed under in a FileNameIndex: its file's identity where it is on disk, its
// folder's identity and the folded form of its name where the folder is, the folded form of its
// whole path, and for a link the folder and name it leads to. Every pair of names SameFileName
// finds the same shares one of these, unless a file was replaced, or linked anew, in between.
std::vector<std::string> IndexKeys(std::string_view name) {
  std::vector<std::string> keys;
  const fs::path path = HostPath(name);
  auto identity = [](char kind, const FileStamp& stamp) {
    return kind + std::to_string(stamp.Device) + ":" + std::to_string(stamp.Inode) + ":";
  };
  auto folded = [&](const std::string& head, const std::u32string& form) {
    keys.push_back(head + std::string(reinterpret_cast<const char*>(form.data()), form.size() * sizeof(char32_t)));
  };
  auto inFolder = [&](const fs::path& file) {
    if (const auto folder = StampOf(file.parent_path())) folded(identity('d', *folder), FoldedName(file.filename().native()));
  };
  if (const auto file = StampOf(path)) {
    keys.push_back(identity('f', *file));
    std::error_code ec;
    if (fs::is_symlink(path, ec))
      if (const fs::path target = fs::canonical(path, ec); !ec) inFolder(target);
  }
  inFolder(path);
  folded("p", FoldedPath(path));
  return keys;
}

}  // namespace

FileNameIndex::FileNameIndex(std::vector<std::string> names) : names_(std::move(names)) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    for (auto& key : IndexKeys(names_[i])) {
      auto& positions = byKey_[std::move(key)];
      if (positions.empty() || positions.back() != i) positions.push_back(i);
    }
}

std::optional<std::size_t> FileNameIndex::Find(std::string_view name) const {
  // The candidates in rising order across the lists, each asked once, until one is the file.
  std::vector<std::pair<const std::vector<std::size_t>*, std::size_t>> lists;
  for (const auto& key : IndexKeys(name))
    if (const auto found = byKey_.find(key); found != byKey_.end()) lists.emplace_back(&found->second, 0);
  for (std::size_t from = 0;;) {  // the names before `from` were asked
    std::size_t next = names_.size();
    for (auto& [list, at] : lists) {
      while (at < list->size() && (*list)[at] < from) ++at;
      if (at < list->size()) next = std::min(next, (*list)[at]);
    }
    if (next == names_.size()) return std::nullopt;
    if (SameFileName(names_[next], name)) return next;
    from = next + 1;
  }
}

bool SameFileName(std::string_view a, std::string_view b) {
  const fs::path first = HostPath(a), second = HostPath(b);
  const auto one = StampOf(first), other = StampOf(second);
  if (one && other) return one->SameFile(*other);
  if (one || other) return false;
  // Two names to be made: in one folder (two folders beside each other in other cases are two).
  const auto here = StampOf(first.parent_path()), there = StampOf(second.parent_path());
  if (here && there) return here->SameFile(*there) && SameNameFolded(first.filename().native(), second.filename().native());
  return FoldedPath(first) == FoldedPath(second);
}

}  // namespace vb
