#include "SharedFiles.h"

#include <algorithm>

#include "VBComponent.h"
#include "VBProject.h"

namespace vbide::detail {

namespace fs = std::filesystem;

SharedFiles::SharedFiles(const std::vector<std::shared_ptr<VBProject>>& projects) {
  for (const auto& p : projects) {
    Add({p.get(), p->ProjectFileChanged(), fs::path(p->FileName()), p->DiskStamp()});
    for (const auto& c : p->VBComponents()) Add({c.get(), c->IsDirty(), c->HostFile(), c->DiskStamp()});
  }
  for (auto& [identity, copies] : byFile_) {
    if (copies.size() < 2) continue;
    // A copy is current when the file is still as that copy read or wrote it. A changed copy
    // that is not, while another is, would write over what the session saved through the other.
    const auto changed = std::count_if(copies.begin(), copies.end(), [](const Copy& c) { return c.changed; });
    auto writer = std::find_if(copies.begin(), copies.end(), [](const Copy& c) { return c.changed; });
    const bool anyCurrent = std::any_of(copies.begin(), copies.end(), [](const Copy& c) { return c.current; });
    if (changed > 1 || (changed == 1 && !writer->current && anyCurrent)) {
      refused_.emplace_back(vb::vbErrPathFileAccess, "VBE",
                            "Path/File access error: " + vb::PathText(copies.front().file) +
                                " is loaded more than once and was changed in more than one of its copies; it was not saved");
      writer = copies.end();
    } else if (changed == 0) {
      writer = std::find_if(copies.begin(), copies.end(), [](const Copy& c) { return c.current; });
    }
    for (auto it = copies.begin(); it != copies.end(); ++it)
      if (it != writer) left_.insert(it->owner);
  }
  byFile_.clear();
}

void SharedFiles::Add(Copy copy) {
  if (copy.file.empty() || !copy.stamp) return;  // never on disk: no other copy can share it yet
  const std::optional<vb::FileStamp> now = vb::StampOf(copy.file);
  if (!now) return;
  copy.current = *now == *copy.stamp;
  byFile_[{now->Device, now->Inode}].push_back(std::move(copy));
}

}  // namespace vbide::detail
