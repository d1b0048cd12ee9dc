#include "host/ConnectGlobals.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "codemodel/modVBIDEFunctions.h"
#include "host/ButtonFaces.h"
#include "host/frmTimerForm.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace fs = std::filesystem;

int gintOSVersion = 0;
bool gblnIsNT = false;
bool gblnXPThemed = false;
std::string gstrToolbarIndex;
office::CommandBarRef gobjTaskTrackerBar;
office::CommandBarControlRef gobjTaskTrackerButton;
std::weak_ptr<office::CommandBarControl> gobjDirtyProjectButton;
std::string gstrSearchHistory;

void SetOSVersion(int osVersion) {
  gintOSVersion = osVersion;
  gblnIsNT = osVersion == 2 || osVersion == 3 || osVersion == 4 || osVersion == 10;
  gblnXPThemed = osVersion == 20;
}

office::CommandBarControlRef DirtyProjectButton() {
  auto held = gobjDirtyProjectButton.lock();
  if (held && !held->IsDeleted()) return held;
  if (!gobjVBInstance) return nullptr;
  auto bar = gobjVBInstance->CommandBars()->Find(gstrToolbarIndex);
  if (!bar || bar->IsDeleted()) return nullptr;
  for (const auto& control : bar->Controls())
    if (control->Tag() == DirtyProjectTag) return control;
  return nullptr;
}

vb::PictureRef LoadFacePicture(std::string_view holderFolder, std::string_view controlName) {
  const fs::path resources = vb::HostPath(vb::App().Path());
  fs::path file = vb::HostPath(std::string(holderFolder) + "\\" + std::string(controlName) + ".bmp", resources / "faces");
  // A face missing because the whole folder is: the person mends the folder, not the face.
  if (std::error_code ec; !fs::is_directory(resources, ec))
    vb::Raise(vb::vbErrFileNotFound, "LoadPicture",
              "File not found: " + vb::ShownPath(file) + "; the add-in's resources folder " + vb::ShownPath(resources) +
                  " is missing (QORVANETTE_RESOURCES, when set, names it)");
  std::string bytes = vb::ReadFileBytes(file);
  auto number = [&](size_t at) {
    return static_cast<long>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                             static_cast<unsigned char>(bytes[at + 2]) << 16 |
                             static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0)
    vb::Raise(481, "LoadPicture", "Invalid picture: " + vb::ShownPath(file));
  auto picture = std::make_shared<vb::Picture>();
  picture->Name = std::string(controlName);
  picture->Bits.assign(bytes.begin(), bytes.end());
  picture->Width = number(18);
  picture->Height = number(22);
  return picture;
}

namespace {

vb::PictureRef FacePicture(const FaceRow& row) {
  std::string_view control = gblnXPThemed ? row.PictureXP : gblnIsNT ? row.Picture2000 : row.Picture95;
  switch (row.Holder) {
    case FaceHolder::TimerForm2:
      return vb::FormInstance<frmTimerForm2>().ImageControl(control).Picture();
    case FaceHolder::TaskTracker:
      // The Task Tracker window's own pictures; a passing look, no window of the person's.
      return LoadFacePicture(FaceFolder(row.Holder), control);
    case FaceHolder::TimerForm:
    default:
      return vb::FormInstance<frmTimerForm>().ImageControl(control).Picture();
  }
}

}  // namespace

bool PutImageIntoClipboard(const std::string& faceName) {
  return vb::Guard("modConnect", "PutImageIntoClipboard", false, [&] {
    const FaceRow* row = FindFace(faceName);
    if (!row) return true;
    for (int retries = 0;; ++retries) {
      try {
        vb::Clipboard().SetData(FacePicture(*row));
        return true;
      } catch (const vb::VbError& e) {
        if (e.Number != vb::vbErrCantOpenClipboard) throw;
        if (retries == 5) return false;
        vb::DoEvents();
        vb::DoEvents();
      }
    }
  });
}

namespace {

bool EndsWithVbp(const std::string& file) {
  return file.size() > 4 && vb::IEquals(std::string_view(file).substr(file.size() - 4), ".vbp");
}

// Whether the file is a regular file, not a link to one, written since `since`.
bool WrittenSince(const fs::path& file, long long since) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && vb::StampOfStat(st).Modified >= since;
}

}  // namespace

std::string WorkspaceFileName(const vbide::VBProject& project) {
  std::string vbp = project.FileName();
  if (!EndsWithVbp(vbp)) return {};
  return vbp.substr(0, vbp.size() - 4) + ".vbw";
}

long long SessionStartStamp() {
  // The file system stamps files from the coarse clock, which may lag the precise one: a file
  // written just after this moment must not seem older than it.
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Delete_Exp_And_Lib_Files(vbide::VBE& vbe, long long sessionStart) {
  for (const auto& project : vbe.VBProjects()) {
    vb::Try([&] {
      if (!EndsWithVbp(project->FileName())) return;
      fs::path build = vb::HostPath(project->BuildFileName());
      // Only what this session's own build left: linker files beside a build file made earlier,
      // or by someone else in a folder the project merely names, are not ours to delete.
      if (!WrittenSince(build, sessionStart)) return;
      // The build file's name up to its last dot; a build file called just ".exe" has none, and
      // its derived names would be the bare ".exp" and ".lib".
      std::string name = build.filename().string();
      std::string base = name.substr(0, std::min(name.rfind('.'), name.size()));
      if (vb::Trim(base).empty()) return;
      for (const char* extension : {".exp", ".lib"}) {
        fs::path file = vb::HostPath(vb::PathText(build.parent_path() / (base + extension))).lexically_normal();
        if (!WrittenSince(file, sessionStart)) continue;
        // Not forced, as the IDE's file object deletes: a read-only file stays.
        if (vb::IsReadOnly(file)) continue;
        std::error_code ec;
        fs::remove(file, ec);
      }
    });
  }
}

}  // namespace qv
