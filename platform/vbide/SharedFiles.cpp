#include "SharedFiles.h"

#include <algorithm>
#include <map>

#include "VBComponent.h"
#include "VBProject.h"
#include "vbrt/files/FileNames.h"

namespace vbide::detail {

namespace fs = std::filesystem;

SharedFiles::SharedFiles(const std::vector<std::shared_ptr<VBProject>>& projects) {
  std::size_t files = 0;
  for (const auto& p : projects) files += 1 + static_cast<std::size_t>(p->VBComponents().Count());
  copies_.reserve(files);
  group_.reserve(files);
  byIdentity_.reserve(files);
  byState_.reserve(files);
  byName_.reserve(files);
  for (const auto& p : projects) {
    Add({p.get(), p->ProjectFileChanged(), &p->HostFile(), p->DiskStamp(), &p->DiskPrint()});
    for (const auto& c : p->VBComponents()) Add({c.get(), c->IsDirty(), &c->HostFile(), c->DiskStamp(), &c->DiskPrint()});
  }
  // Only the files loaded more than once are looked at; almost every file is loaded once.
  std::vector<std::size_t> sizes(copies_.size());
  for (std::size_t i = 0; i < copies_.size(); ++i) ++sizes[Group(i)];
  std::map<std::size_t, std::vector<const Copy*>> byFile;
  for (std::size_t i = 0; i < copies_.size(); ++i)
    if (sizes[Group(i)] > 1) byFile[Group(i)].push_back(&copies_[i]);
  for (auto& [first, copies] : byFile) {
    // A copy is current when the file is still as that copy read or wrote it. A changed copy
    // that is not, while another is, would write over what the session saved through the other.
    const auto changed = std::count_if(copies.begin(), copies.end(), [](const Copy* c) { return c->changed; });
    auto writer = std::find_if(copies.begin(), copies.end(), [](const Copy* c) { return c->changed; });
    const bool anyCurrent = std::any_of(copies.begin(), copies.end(), [](const Copy* c) { return c->current; });
    if (changed > 1 || (changed == 1 && !(*writer)->current && anyCurrent)) {
      refused_.emplace_back(vb::vbErrPathFileAccess, "VBE",
                            "Path/File access error: " + vb::ShownPath(*copies.front()->file) +
                                " is loaded more than once and was changed in more than one of its copies; it was not saved");
      writer = copies.end();
    } else if (changed == 0) {
      writer = std::find_if(copies.begin(), copies.end(), [](const Copy* c) { return c->current; });
    }
    for (auto it = copies.begin(); it != copies.end(); ++it)
      if (it != writer) left_.insert((*it)->owner);
  }
  copies_.clear();
  group_.clear();
  byIdentity_.clear();
  byState_.clear();
  byName_.clear();
}

std::size_t SharedFiles::Group(std::size_t copy) {
  while (group_[copy] != copy) copy = group_[copy] = group_[group_[copy]];
  return copy;
}

// A copy joins the copies that share with it the name of its file (after links), the state of
// the file it read or last wrote, or the file now at its name.
void SharedFiles::Add(Copy copy) {
  if (copy.file->empty() || !copy.stamp) return;  // never on disk: no other copy can share it yet
  const std::size_t index = copies_.size();
  group_.push_back(index);
  auto join = [&](std::size_t other) {
    const std::size_t a = Group(index), b = Group(other);
    if (a != b) group_[std::max(a, b)] = std::min(a, b);
  };
  auto share = [&](auto& map, auto key) {
    auto [it, fresh] = map.emplace(std::move(key), index);
    if (!fresh) join(it->second);
  };
  fs::path followed;
  if (vb::IsLink(*copy.file)) {
    try {
      followed = vb::FollowLinks(*copy.file);
    } catch (const vb::VbError&) {  // a loop of links: the name as given
    }
  }
  const fs::path& name = followed.empty() ? *copy.file : followed;
  std::error_code ec;
  std::string whole = vb::WholeName(name, ec);
  if (ec) throw fs::filesystem_error("cannot make absolute path", name, ec);
  share(byName_, std::move(whole));
  share(byState_, std::tuple{copy.stamp->Device, copy.stamp->Inode, copy.stamp->Size, copy.stamp->Modified});
  const std::optional<vb::FileStamp> now = vb::StampOf(*copy.file);
  if (now) share(byIdentity_, std::tuple{now->Device, now->Inode});
  std::optional<vb::FileStamp> stamp = copy.stamp;
  copy.current = now && (now == stamp || StillAsLeft(*copy.file, stamp, *copy.print));
  copies_.push_back(std::move(copy));
}

}  // namespace vbide::detail
