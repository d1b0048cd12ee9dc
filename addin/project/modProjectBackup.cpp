#include "project/modProjectBackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "vbrt/text/CodePage.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/frmProgress.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "project/frmProjectBackupSetup.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/FoundPath.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

using vb::Obj;

namespace {

constexpr const char* kModule = "modProjectBackup";
constexpr std::string_view kNameToken = "<Name>";
constexpr long kProgressMax = 110;

// The listing buffer of the folder listers: it grows 500 entries at a time.
std::vector<std::string> mstrFiles;
long mlngFileCount = 0;
// The real folders the listing has entered (device and inode): a link back to one of them, such
// as a link to ".", is not entered again, so the listing ends.
std::set<std::pair<dev_t, ino_t>> mVisitedFolders;
// The real path of the folder the listing started in: a link to a folder outside it (a link to
// "/" would have the backup walk the disk) is not entered; one to a folder inside it is.
std::filesystem::path mListingRoot;
// The progress window while a run shows it.
frmProgress* mfrmProgress = nullptr;

void Warn(std::string_view message) { vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation); }

vbide::VBProject& ActiveProject() { return Obj(Obj(gobjVBInstance).ActiveVBProject()); }

// The buffer's entries in use, as the listers hand them out.
std::vector<std::string> TakeBuffer() {
  mstrFiles.resize(static_cast<size_t>(mlngFileCount));
  return mstrFiles;
}

void CloseProgress() {
  if (!mfrmProgress) return;
  frmProgress* window = std::exchange(mfrmProgress, nullptr);
  vb::Try([&] { vb::Unload(*window); });
}

// Closes the progress window of a run, whatever way the run ends.
struct ProgressWindow {
  ~ProgressWindow() { CloseProgress(); }
};

void StartListing(const std::filesystem::path& folder) {
  std::error_code ec;
  mListingRoot = std::filesystem::canonical(folder, ec);
  if (ec) mListingRoot = std::filesystem::absolute(folder, ec).lexically_normal();
}

// Whether a file or folder of the listing is a link to one outside it: what a shipped link points
// at elsewhere (a file in another project, the user's own files) is no file of the project's.
bool LeadsOutOfTheListing(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return false;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) return true;
  auto [rootEnd, realAt] = std::mismatch(mListingRoot.begin(), mListingRoot.end(), real.begin(), real.end());
  return rootEnd != mListingRoot.end();
}

// Which file a path names, for telling two spellings of one file apart from two files: its device
// and inode when it exists, else its normalised host path.
std::string FileIdentity(const std::string& path) {
  struct stat st {};
  // The listers give host paths as found; only a path written otherwise needs the path policy.
  const std::filesystem::path host = vb::FoundOrHostPath(path);
  if (::stat(host.c_str(), &st) == 0) return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  return host.lexically_normal().string();
}


}  // namespace

std::string BackupKeyPath(std::string_view projectName) {
  return SettingsSubkeyPath(SubtreeProjectBackup, {projectName});
}

std::string ReadBackupValue(std::string_view projectName, std::string_view valueName) {
  return GetRegistryValue(reg::HKEY_CURRENT_USER, BackupKeyPath(projectName), valueName);
}

bool BackupFlag(std::string_view projectName, std::string_view valueName) {
  std::string value = ReadBackupValue(projectName, valueName);
  return value != NotFound && value != "0";
}

int BackupWeekday() { return vb::Weekday(vb::Now(), vb::vbMonday); }

// ---- settings and naming ----

std::string GetZipFileName() {
  return vb::Guard(kModule, "GetZipFileName", std::string(), [&] {
    const std::string project = ActiveProject().Name();
    std::string pattern = ReadBackupValue(project, BackupValue::NamePattern);
    if (pattern == NotFound || pattern == "0") pattern.clear();
    if (BackupFlag(project, BackupValue::DefaultName)) return project + ".zip";
    pattern = vb::Replace(pattern, kNameToken, project);
    DoFormat(pattern);
    return vb::Trim(pattern).empty() ? std::string() : pattern + ".zip";
  });
}

void DoFormat(std::string& pattern) {
  vb::Guard(kModule, "DoFormat", [&] {
    const vb::VbDate now = vb::Now();
    size_t from = 0;
    for (;;) {
      size_t open = pattern.find('<', from);
      if (open == std::string::npos) return;
      size_t close = pattern.find('>', open + 1);
      if (close == std::string::npos) return;  // no closing ">": the rest stays as written
      size_t inner = pattern.find('<', open + 1);
      if (inner < close) {  // the token starts at the last "<" before the ">"
        from = inner;
        continue;
      }
      std::string text = vb::Format(now, pattern.substr(open + 1, close - open - 1));
      pattern.replace(open, close - open + 1, text);
      from = open + text.size();
    }
  });
}

std::string GetZipLocation() {
  return vb::Guard(kModule, "GetZipLocation", std::string(), [&] {
    const std::string project = ActiveProject().Name();
    if (BackupFlag(project, BackupValue::DayFolders)) {
      std::string folder = ReadBackupValue(project, BackupValue::DayFolder[BackupWeekday() - 1]);
      return folder == NotFound || folder == "0" ? std::string() : folder;
    }
    std::string folder = ReadBackupValue(project, BackupValue::DayFolder[0]);
    if (folder == NotFound || folder.empty()) return GetPath(ActiveProject().FileName());
    return folder;
  });
}

long GetZipCompressLevel() {
  return vb::Guard(kModule, "GetZipCompressLevel", 0L, [&] {
    std::string value = ReadBackupValue(ActiveProject().Name(), BackupValue::CompressLevel);
    if (value == NotFound) return 0L;
    long position = vb::CLng(value);
    return static_cast<long>(Get_Zip_Level(static_cast<int>(std::clamp(position, -1L, 5L))));
  });
}

int Get_Zip_Level(int position) {
  static constexpr int kLevels[] = {9, 7, 5, 3, 0};
  return position >= 0 && position < 5 ? kLevels[position] : 0;
}

// ---- the run ----

void DoZip() {
  ProgressWindow closer;
  vb::Guard(kModule, "DoZip", [&] {
    const vb::ErrNumber ignored = vb::IgnoreErrors({48}, [&] {
      vb::FileSystemObject fso;
      const std::string fileName = GetZipFileName();
      if (vb::Trim(fileName).empty()) {
        Warn("You need to configure Project Backup for this project!");
        return;
      }
      const std::string project = ActiveProject().Name();
      const bool showProgress = vb::CBool(ReadBackupValue(project, BackupValue::ShowProgress));
      if (showProgress) {
        auto& progress = vb::FormInstance<frmProgress>();
        mfrmProgress = &progress;
        progress.Setup("ProjectOnly");
        MakeTopMost(progress.hWnd());
        progress.lblProject.Caption("Preparing...");
        progress.prgProject.Max(kProgressMax);
      }
      bool storePaths = BackupFlag(project, BackupValue::StorePath);
      const std::string folder = GetZipLocation();
      if (vb::Trim(folder).empty()) {
        CloseProgress();
        Warn("You need to set a location for the Zip file!");
        return;
      }
      if (!fso.FolderExists(folder)) {
        CloseProgress();
        Warn("Path invalid!");
        return;
      }
      if (mfrmProgress) mfrmProgress->Show(vb::vbModeless);
      // The archive is written aside and replaces the one of the same name only once it is
      // complete, so a run that fails or finds nothing to back up keeps the last backup.
      const std::string archive = FileInFolder(AddSlashToPath(folder), fileName);
      auto bar = [](double value) {
        if (mfrmProgress) mfrmProgress->prgProject.Value(value);
      };
      bar(2);
      long level = GetZipCompressLevel();
      bar(3);
      if (mfrmProgress) mfrmProgress->lblProject.Caption("Generating File List...");
      std::optional<vb::Collection<std::string>> files = GetZipFiles();
      bar(6);
      if (!files) return;
      // The earlier archive still stands while the list is made, as it is replaced only once the
      // new one is complete: it stays out of the new one, or every backup would hold the last.
      if (const std::string self = FileIdentity(archive); vb::FileSystemObject().FileExists(archive))
        for (long i = files->Count(); i >= 1; --i)
          if (FileIdentity(files->Item(i)) == self) files->Remove(i);
      auto& setup = vb::FormInstance<frmProjectBackupSetup>();
      setup.zipBackup.CheckRegistered();
      setup.zipBackup.ZipFile(archive);
      if (mfrmProgress) mfrmProgress->lblProject.Caption("Adding Files...");
      bar(10);
      if (files->Count() > 0) setup.zipBackup.AddFiles(*files, 1, storePaths, false, false, level);
    });
    if (ignored == 48)
      Warn("You need to register VBZip_Control.ocx and ensure the DLLS Zipdll.dll and Zipit.dll are present before "
           "Project Backup will work!");
  });
}

void ShowZipProgress(int percent) {
  if (!mfrmProgress) return;
  vb::Try([&] { mfrmProgress->prgProject.Value(percent + 10); });
}

std::optional<vb::Collection<std::string>> GetZipFiles() {
  using Result = std::optional<vb::Collection<std::string>>;
  return vb::Guard(kModule, "GetZipFiles", Result(), [&]() -> Result {
    vbide::VBProject& active = ActiveProject();
    const std::string name = active.Name();
    const bool group = BackupFlag(name, BackupValue::IncludeGroup);
    const bool otherFiles = BackupFlag(name, BackupValue::OtherFiles);
    const bool subfolders = BackupFlag(name, BackupValue::AllSubfolders);

    std::vector<std::shared_ptr<vbide::VBProject>> projects;
    for (const auto& project : Obj(gobjVBInstance).VBProjects())
      if (group || project.get() == &active) projects.push_back(project);
    // The active project's files come first; the group adds every open project in the IDE's order.
    std::vector<std::string> list;
    // A file the project names but the IDE could not load is still the project's: it is backed
    // up, or, when it cannot be read, the backup stops naming it and the last archive stays.
    for (const auto& project : projects) {
      list.push_back(project->FileName());
      for (const auto& component : project->VBComponents())
        for (short i = 1; i <= component->FileCount(); ++i) list.push_back(component->FileNames(i));
      for (const std::string& file : project->UnloadedFiles()) list.push_back(file);
    }
    auto append = [&](std::optional<std::vector<std::string>> part) {
      if (!part) vb::Raise(vb::vbErrObjectNotSet, {}, "The list of files could not be made");
      list.insert(list.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
    };
    if (otherFiles)
      for (const auto& project : projects) append(GetFilesinFolder(GetPath(project->FileName())));
    if (subfolders)
      for (const auto& project : Obj(gobjVBInstance).VBProjects()) append(GenerateFileList(GetPath(project->FileName())));

    SortWithoutCase(list);
    std::optional<std::vector<std::string>> unique = RemoveDups(list);
    if (!unique) vb::Raise(vb::vbErrObjectNotSet, {}, "The list of files could not be made");
    vb::Collection<std::string> files;
    for (auto& file : *unique)
      if (!vb::Trim(file).empty()) files.Add(std::move(file));
    return files;
  });
}

std::optional<std::vector<std::string>> GenerateFileList(const std::string& folder) {
  using Result = std::optional<std::vector<std::string>>;
  bool pathNotFound = false;
  Result files = vb::Guard(kModule, "GenerateFileList", Result(), [&]() -> Result {
    mlngFileCount = 0;
    mstrFiles.assign(1, std::string());
    mVisitedFolders.clear();
    std::optional<vb::Folder> root;
    if (vb::IgnoreErrors({vb::vbErrPathNotFound}, [&] { root = vb::FileSystemObject().GetFolder(folder); })) {
      pathNotFound = true;
      return std::nullopt;
    }
    StartListing(root->HostPath());
    AddSubFolder(*root);
    return TakeBuffer();
  });
  if (pathNotFound) Warn("Path Not Found!");
  return files;
}

void AddSubFolder(const vb::Folder& folder) {
  vb::Guard(kModule, "AddSubFolder", [&] {
    // A folder that can't be read is left quietly; the listing goes on with the next one.
    vb::IgnoreErrors({vb::vbErrPermissionDenied}, [&] {
      struct stat st {};
      if (::stat(folder.HostPath().c_str(), &st) == 0 && !mVisitedFolders.emplace(st.st_dev, st.st_ino).second) return;
      vb::DoEvents();
      for (const vb::File& file : folder.Files()) {
        if (LeadsOutOfTheListing(file.HostPath())) continue;
        if (mlngFileCount % 500 == 0) mstrFiles.resize(static_cast<size_t>(mlngFileCount) + 501);
        mstrFiles[static_cast<size_t>(mlngFileCount)] = vb::PathText(file.HostPath());
        ++mlngFileCount;
      }
      vb::DoEvents();
      for (const vb::Folder& sub : folder.SubFolders()) {
        if (LeadsOutOfTheListing(sub.HostPath())) continue;
        AddSubFolder(sub);
        vb::DoEvents();
      }
    });
  });
}

std::optional<std::vector<std::string>> GetFilesinFolder(const std::string& folder) {
  using Result = std::optional<std::vector<std::string>>;
  return vb::Guard(kModule, "GetFilesinFolder", Result(), [&]() -> Result {
    std::vector<std::string> files;
    const vb::Folder listed = vb::FileSystemObject().GetFolder(folder);
    StartListing(listed.HostPath());
    for (const vb::File& file : listed.Files())
      if (!LeadsOutOfTheListing(file.HostPath())) files.push_back(vb::PathText(file.HostPath()));
    return files;
  });
}

void SortWithoutCase(std::vector<std::string>& list) {
  // Each key is the upper-case form as the code points a binary StrComp compares, made once and
  // written two bytes a point, high byte first, so that a plain byte comparison keeps their order.
  std::vector<std::string> keys;
  keys.reserve(list.size());
  for (const std::string& path : list) {
    std::string key;
    key.reserve(path.size() * 2);
    const std::string upper = vb::UCase(path);
    for (std::size_t i = 0, length = 1; i < upper.size(); i += length) {
      const unsigned point = vb::CodePointAt(upper, i, length);
      key.push_back(static_cast<char>(point >> 8));
      key.push_back(static_cast<char>(point & 0xFF));
    }
    keys.push_back(std::move(key));
  }
  std::vector<uint32_t> order(list.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(list.size());
  for (uint32_t i : order) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
}

std::optional<std::vector<std::string>> RemoveDups(std::vector<std::string>& files) {
  using Result = std::optional<std::vector<std::string>>;
  return vb::Guard(kModule, "RemoveDups", Result(), [&]() -> Result {
    std::vector<std::string> kept;
    kept.reserve(files.size());
    std::unordered_set<std::string> seen;
    seen.reserve(files.size());
    for (std::string& file : files) {
      if (vb::Trim(file).empty()) continue;
      // The list is sorted, so the same spelling twice comes together.
      if ((!kept.empty() && kept.back() == file) || !seen.insert(FileIdentity(file)).second) {
        file.clear();
        continue;
      }
      kept.push_back(file);
    }
    return kept;
  });
}

namespace {
// The Project Backup command runs the backup through the host.
const bool kDoZip = (Services().DoZip = [] { DoZip(); }, true);
}  // namespace

}  // namespace qv
