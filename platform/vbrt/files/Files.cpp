/*
 * Carries out VB's file work on Linux files: attributes, text streams, copying, moving, deleting
 * and Dir scans, with failures raised as VB errors. Copy, move and delete first have Expand turn
 * the spec into a sorted list of files, and copy and move ask TargetFor where each one goes. A
 * text stream holds its whole file in memory: reads walk through that text, writes add to it, and
 * Close puts it on disk in one piece. Hidden, system and archive bits live in an extended
 * attribute, while read-only is read from the owner's write permission. Dir keeps one scan for the
 * whole process between calls.
 */
#include "vbrt/files/Files.h"
#include "vbrt/files/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";
// The bits kept in the attribute. Read-only and folder are left out because GetAttributes takes
// them from the file's mode, so a copy of them here could come to disagree with it.
constexpr long kXattrBits = vbHidden | vbSystem | vbArchive;

// Reads the attribute as hexadecimal text after "0x" and keeps the three known bits: "0x23" gives
// 0x22, hidden and archive, its read-only bit being dropped. A missing, overlong or differently
// written value counts as no bits.
long ReadDosBits(const fs::path& path) {
  char buf[64];
  ssize_t n = ::getxattr(path.c_str(), kDosAttrib, buf, sizeof buf - 1);
  // Covers the -1 of a failed read as well as a bare "0x" without digits.
  if (n <= 2) return 0;
  // getxattr adds no terminator, and strtol needs one; the read above left a byte free for it.
  buf[n] = '\0';
  if (buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return 0;
  return std::strtol(buf + 2, nullptr, 16) & kXattrBits;
}

// Keeps only the attribute's own bits, so hidden with read-only (3) is stored as "0x2". With none
// left the attribute is removed, and ReadDosBits reads its absence as 0.
void WriteDosBits(const fs::path& path, long bits) {
  bits &= kXattrBits;
  if (bits == 0) {
    ::removexattr(path.c_str(), kDosAttrib);
    return;
  }
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "0x%lx", bits);
  // A file system without user attributes keeps only the read-only bit, as FAT keeps no ACLs.
  ::setxattr(path.c_str(), kDosAttrib, buf, static_cast<size_t>(n), 0);
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Splits "C:\dir\*.bas" into its folder and its last component.
std::pair<std::string, std::string> SplitLast(std::string_view spec) {
  size_t at = LastPathSeparator(spec);
  if (at == std::string_view::npos) return {"", std::string(spec)};
  // The separator stays with the folder: "C:\dir\*.bas" gives "C:\dir\" and "*.bas". Cut off, it
  // would turn the root "C:\" into "C:", which is another place.
  return {std::string(spec.substr(0, at + 1)), std::string(spec.substr(at + 1))};
}

// A spec without a folder part searches the current folder.
fs::path SearchFolder(const std::string& folder) { return folder.empty() ? fs::path(".") : HostPath(folder); }

// The files a spec names: one file, or the files of its folder that match its wildcard, sorted.
std::vector<fs::path> Expand(std::string_view spec, bool withFolders = false) {
  std::vector<fs::path> out;
  auto [folder, name] = SplitLast(spec);
  std::error_code ec;
  // Only the last component may hold wildcards. A plain name that isn't there gives an empty list,
  // which the callers report as file not found, while a wildcard in a missing folder raises path
  // not found here.
  if (!HasWildcard(name)) {
    fs::path p = HostPath(spec);
    if (fs::is_regular_file(p, ec) || (withFolders && fs::is_directory(p, ec))) out.push_back(p);
    return out;
  }
  fs::path dir = SearchFolder(folder);
  if (!fs::is_directory(dir, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(folder));
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    bool isFile = e.is_regular_file(ec);
    if (!isFile && !(withFolders && e.is_directory(ec))) continue;
    if (WildcardMatch(PathText(e.path().filename()), name)) out.push_back(e.path());
  }
  // A folder is listed in no set order; sorting without regard to case makes the order of the
  // work, and so the file an error stops at, the same each time.
  std::sort(out.begin(), out.end(),
            [](const fs::path& a, const fs::path& b) { return ICompare(a.filename().string(), b.filename().string()) < 0; });
  return out;
}

void CopyAttributesTo(const fs::path& from, const fs::path& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
  WriteDosBits(to, ReadDosBits(from));
}

void CopyOne(const fs::path& from, const fs::path& to, bool overwrite) {
  std::error_code ec;
  if (fs::exists(to, ec)) {
    if (!overwrite) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(to));
    // Overwriting does not extend to a read-only target. It is refused before the source is read,
    // so nothing has changed when the error is raised.
    if (IsReadOnly(to)) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownPath(to));
  }
  // A read-only copy must still be written: write it plainly, then give it the source's bits.
  // Without overwrite, a file made there meanwhile is not replaced either (58).
  overwrite ? WriteFileAtomic(to, ReadFileBytes(from)) : WriteNewFile(to, ReadFileBytes(from));
  CopyAttributesTo(from, to);
}

// Where one source goes. A destination that ends in a separator, is a folder, or serves a wildcard
// must be a folder, and the source keeps its name in it: "a.bas" to the folder "out" becomes
// "out/a.bas". Any other destination is the new file's own name, and only its parent has to exist.
fs::path TargetFor(const fs::path& source, std::string_view destination, bool many) {
  bool folderTarget = EndsInPathSeparator(destination);
  fs::path dest = HostPath(destination);
  std::error_code ec;
  if (folderTarget || many || fs::is_directory(dest, ec)) {
    if (!fs::is_directory(dest, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + std::string(destination));
    return dest / source.filename();
  }
  if (!fs::is_directory(dest.parent_path().empty() ? fs::path(".") : dest.parent_path(), ec))
    Raise(vbErrPathNotFound, {}, "Path not found: " + std::string(destination));
  return dest;
}

// The names found by the last Dir with a pattern and the position of the next one to hand out.
// `active` drops once the end has been reported, after which Dir without a pattern is an error.
struct DirState {
  std::vector<std::string> names;
  size_t next = 0;
  bool active = false;
};

// One scan is shared by all callers, so a Dir with a pattern called inside a Dir loop ends the
// outer loop's scan.
DirState& DirScan() {
  static DirState state;
  return state;
}

}  // namespace

// ---- attributes ----------------------------------------------------------------------------

long GetAttributes(const fs::path& path) {
  // stat follows links, so the mode bits are those of the file a link leads to. A file of mode
  // 0444 whose attribute says "0x2" gives 3, read-only and hidden.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path));
  long bits = ReadDosBits(path);
  if ((st.st_mode & S_IWUSR) == 0) bits |= vbReadOnly;
  if (S_ISDIR(st.st_mode)) bits |= vbDirectory;
  return bits;
}

void SetAttributes(const fs::path& path, long attributes) {
  std::error_code ec;
  if (!fs::exists(path, ec)) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path));
  SetReadOnly(path, (attributes & vbReadOnly) != 0);
  WriteDosBits(path, attributes);
}

// ---- TextStream ----------------------------------------------------------------------------

TextStream::TextStream(fs::path path, IOMode mode, std::string content)
    : path_(std::move(path)), mode_(mode), data_(std::move(content)), open_(true) {}

TextStream::TextStream(TextStream&& o) noexcept
    : path_(std::move(o.path_)), mode_(o.mode_), made_(o.made_), data_(std::move(o.data_)), pos_(o.pos_), line_(o.line_),
      open_(o.open_) {
  // The stream moved from must count as closed, or its destructor would write its emptied text
  // over the file.
  o.open_ = false;
}

// The stream's own text is written out before it is replaced. A failure of that write is
// swallowed, as an exception leaving a noexcept function would end the program.
TextStream& TextStream::operator=(TextStream&& o) noexcept {
  if (this != &o) {
    try {
      Close();
    } catch (...) {
    }
    path_ = std::move(o.path_);
    mode_ = o.mode_;
    made_ = o.made_;
    data_ = std::move(o.data_);
    pos_ = o.pos_;
    line_ = o.line_;
    open_ = o.open_;
    o.open_ = false;
  }
  return *this;
}

// A stream released without Close is closed as VB closes it; a failure then has no one to report
// to, and the file is left as it was.
TextStream::~TextStream() {
  try {
    Close();
  } catch (...) {
  }
}

// A closed stream fails this test as one of the wrong mode does, so no read or write goes on after
// Close.
void TextStream::CheckReading() const {
  if (!open_ || mode_ != ForReading) Raise(vbErrBadFileMode);
}

void TextStream::CheckWriting() const {
  if (!open_ || mode_ == ForReading) Raise(vbErrBadFileMode);
}

bool TextStream::AtEndOfStream() const {
  CheckReading();
  return pos_ >= data_.size();
}

std::string TextStream::ReadAll() {
  CheckReading();
  // Nothing left to read is an error and not an empty string, for an empty file too; callers ask
  // AtEndOfStream first.
  if (pos_ >= data_.size()) Raise(vbErrInputPastEndOfFile);
  std::string out = data_.substr(pos_);
  for (char c : out) line_ += c == '\n' ? 1 : 0;
  pos_ = data_.size();
  return out;
}

// Takes the text up to a CR, an LF or the end, then steps over one line end. In "a\r\nb" the line
// ends at 1, the CR moves the position to 2 and the LF to 3. A lone CR or LF also ends a line, and
// of "\n\n" only the first is taken, so the empty line is still returned next.
std::string TextStream::ReadLine() {
  CheckReading();
  if (pos_ >= data_.size()) Raise(vbErrInputPastEndOfFile);
  size_t end = data_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) end = data_.size();
  std::string out = data_.substr(pos_, end - pos_);
  pos_ = end;
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n' && (end == pos_ || data_[pos_ - 1] == '\r')) ++pos_;
  ++line_;
  return out;
}

std::string TextStream::Read(long characters) {
  CheckReading();
  if (characters < 0) Raise(vbErrInvalidProcedureCall);
  if (pos_ >= data_.size()) Raise(vbErrInputPastEndOfFile);
  // substr stops at the end of the text, so fewer bytes than asked for may come back; the position
  // moves by what was really taken.
  std::string out = data_.substr(pos_, static_cast<size_t>(characters));
  for (char c : out) line_ += c == '\n' ? 1 : 0;
  pos_ += out.size();
  return out;
}

void TextStream::Write(std::string_view text) {
  CheckWriting();
  data_.append(text);
}

void TextStream::WriteLine(std::string_view text) {
  CheckWriting();
  data_.append(text).append("\r\n");
  ++line_;
}

void TextStream::Close() {
  if (!open_) return;
  // Cleared before the write, so that when the write fails neither a second Close nor the
  // destructor tries it again.
  open_ = false;
  if (mode_ == ForReading) return;
  try {
    WriteFileAtomic(path_, data_);
  } catch (...) {
    // Only the very file the stream made, still empty: one put in its place meanwhile is not ours.
    const std::optional<FileStamp> now = made_ ? StampOf(path_) : std::nullopt;
    if (now && now->SameFile(*made_) && now->Size == 0) ::unlink(path_.c_str());
    // The caller gets the write's own error; removing the empty file is only tidying up.
    throw;
  }
}

// ---- File and Folder -----------------------------------------------------------------------

std::string File::Name() const { return PathText(path_.filename()); }
std::string File::Path() const { return PathText(path_); }

long long File::Size() const {
  std::error_code ec;
  auto n = fs::file_size(path_, ec);
  if (ec) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path_));
  return static_cast<long long>(n);
}

// Reading and appending load the file now, so later changes on disk do not show in the stream.
// Writing starts from empty text, yet the old file stays until Close. Read-only is tested here so
// that the caller learns of it before writing anything.
TextStream File::OpenAsTextStream(IOMode mode, Tristate) const {
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path_));
  if (mode == ForReading) return TextStream(path_, mode, ReadFileBytes(path_));
  if (IsReadOnly(path_)) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownPath(path_));
  return TextStream(path_, mode, mode == ForAppending ? ReadFileBytes(path_) : std::string());
}

std::string Folder::Name() const {
  fs::path p = path_;
  // A path ending in a separator has no last component: "/a/b/" is first cut to "/a/b" and so
  // named "b". The root keeps an empty name.
  if (!p.has_filename()) p = p.parent_path();
  return PathText(p.filename());
}

std::string Folder::Path() const { return PathText(path_); }

// A folder that can't be opened gives an empty list, not an error.
std::vector<File> Folder::Files() const {
  std::vector<File> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path_, ec))
    if (e.is_regular_file(ec)) out.emplace_back(e.path());
  std::sort(out.begin(), out.end(), [](const File& a, const File& b) { return ICompare(a.Name(), b.Name()) < 0; });
  return out;
}

std::vector<Folder> Folder::SubFolders() const {
  std::vector<Folder> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path_, ec))
    if (e.is_directory(ec)) out.emplace_back(e.path());
  std::sort(out.begin(), out.end(), [](const Folder& a, const Folder& b) { return ICompare(a.Name(), b.Name()) < 0; });
  return out;
}

// ---- FileSystemObject ----------------------------------------------------------------------

bool FileSystemObject::FileExists(std::string_view path) const {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(HostPath(path), ec);
}

bool FileSystemObject::FolderExists(std::string_view path) const {
  std::error_code ec;
  return !path.empty() && fs::is_directory(HostPath(path), ec);
}

Folder FileSystemObject::CreateFolder(std::string_view path) const {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (fs::exists(p, ec)) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownText(path));
  fs::path parent = p.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(path));
  // Makes one level only, the parent having been tested above. create_directory answers false
  // without an error when a folder of that name appeared meanwhile, hence both tests.
  if (!fs::create_directory(p, ec) || ec) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownText(path));
  return Folder(p);
}

File FileSystemObject::GetFile(std::string_view path) const {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(path));
  return File(p);
}

Folder FileSystemObject::GetFolder(std::string_view path) const {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (!fs::is_directory(p, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(path));
  return Folder(p);
}

void FileSystemObject::CopyFile(std::string_view source, std::string_view destination, bool overwrite) const {
  auto sources = Expand(source);
  if (sources.empty()) Raise(vbErrFileNotFound, {}, "File not found: " + std::string(source));
  // Taken from the spec, not from the number of matches: "*.bas" needs a folder as its destination
  // even if it matches a single file.
  bool many = HasWildcard(SplitLast(source).second);
  // The list was complete before the first copy, so copies landing in the source folder are not
  // picked up in turn. An error stops the loop and leaves the earlier copies in place.
  for (const auto& from : sources) CopyOne(from, TargetFor(from, destination, many), overwrite);
}

void FileSystemObject::MoveFile(std::string_view source, std::string_view destination) const {
  auto sources = Expand(source);
  if (sources.empty()) Raise(vbErrFileNotFound, {}, "File not found: " + std::string(source));
  bool many = HasWildcard(SplitLast(source).second);
  for (const auto& from : sources) {
    fs::path to = TargetFor(from, destination, many);
    std::error_code ec;
    if (fs::exists(to, ec)) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(to));
    // Nor one made there meanwhile: the rename takes the name only while it is free.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(to));
      // EINVAL is the answer of a file system that lacks RENAME_NOREPLACE, ENOSYS that of a kernel
      // without the call.
      if (errno == EINVAL || errno == ENOSYS) fs::rename(from, to, ec);
      else ec = std::error_code(errno, std::generic_category());
    }
    // A rename can't cross file systems, so the file is copied and the source removed only after
    // the copy succeeded. The removal sets `ec` anew: cleared, the move is done; set, the error
    // below is raised and both files remain.
    if (ec && ec == std::errc::cross_device_link) {
      CopyOne(from, to, false);
      fs::remove(from, ec);
    }
    if (ec) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownPath(from));
  }
}

void FileSystemObject::DeleteFile(std::string_view fileSpec, bool force) const {
  auto files = Expand(fileSpec);
  if (files.empty()) Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(fileSpec));
  // All files are tested before any is removed, so one read-only match leaves the whole set
  // untouched. Linux would not stop the removal itself, as it asks for write permission on the
  // folder and not on the file.
  for (const auto& f : files)
    if (IsReadOnly(f) && !force) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownPath(f));
  for (const auto& f : files) {
    std::error_code ec;
    if (!fs::remove(f, ec) || ec) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownPath(f));
  }
}

TextStream FileSystemObject::OpenTextFile(std::string_view path, IOMode mode, bool create, Tristate) const {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (mode != ForReading && mode != ForWriting && mode != ForAppending) Raise(vbErrInvalidProcedureCall);
  fs::path parent = p.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(path));
  bool exists = fs::is_regular_file(p, ec);
  // `create` matters only for writing and appending; a file to be read must exist.
  if (!exists && (mode == ForReading || !create)) Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(path));
  if (exists) return File(p).OpenAsTextStream(mode);
  // Unlike CreateTextFile, this puts nothing on disk yet: the new file appears when the stream is
  // closed.
  return TextStream(p, mode, std::string());
}

TextStream FileSystemObject::CreateTextFile(std::string_view path, bool overwrite, bool) const {
  fs::path p = HostPath(path);
  std::error_code ec;
  fs::path parent = p.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(path));
  std::optional<FileStamp> made;
  if (fs::exists(p, ec)) {
    if (!overwrite) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownText(path));
    if (IsReadOnly(p)) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownText(path));
  } else {
    // A new file exists, empty, from here on, as the runtime creates it at once. One that was
    // there keeps its old text until the stream's close replaces it whole, so that a write that
    // fails (a full disk) leaves it as it was rather than empty; so does one made meanwhile.
    try {
      made = WriteNewFile(p, "");
    } catch (const VbError& e) {
      // With overwrite, a file that appeared since the test above is treated like one that was
      // there before. `made` stays empty, so a failed Close won't remove it.
      if (e.Number != vbErrFileAlreadyExists || !overwrite) throw;
    }
  }
  TextStream stream(p, ForWriting, std::string());
  // Lets Close recognise the empty file made here and remove it if the text can't be written.
  stream.made_ = made;
  return stream;
}

// ---- VB statements -------------------------------------------------------------------------

std::string Dir(std::string_view pattern, long attributes) {
  auto& s = DirScan();
  s = DirState{};
  std::string spec(pattern);
  // An empty pattern lists the current folder, and one ending in a separator lists that folder.
  if (spec.empty() || EndsInPathSeparator(spec)) spec += "*";
  auto [folder, name] = SplitLast(spec);
  std::error_code ec;
  if (HasWildcard(name)) {
    fs::path dir = SearchFolder(folder);
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      bool isDir = e.is_directory(ec);
      // The attributes widen the search and don't narrow it: vbDirectory adds folders to the
      // ordinary files, and hidden or system entries come only when asked for. The iterator never
      // yields "." or "..".
      if (isDir && !(attributes & vbDirectory)) continue;
      if (!isDir && !e.is_regular_file(ec)) continue;
      long bits = ReadDosBits(e.path());
      if ((bits & vbHidden) && !(attributes & vbHidden)) continue;
      if ((bits & vbSystem) && !(attributes & vbSystem)) continue;
      std::string n = PathText(e.path().filename());
      if (WildcardMatch(n, name)) s.names.push_back(n);
    }
    std::sort(s.names.begin(), s.names.end(), [](const std::string& a, const std::string& b) { return ICompare(a, b) < 0; });
  } else {
    fs::path p = HostPath(spec);
    if (fs::is_regular_file(p, ec) || ((attributes & vbDirectory) && fs::is_directory(p, ec)))
      s.names.push_back(PathText(p.filename()));
  }
  s.active = true;
  // With no match this returns an empty string at once and closes the scan.
  return Dir();
}

std::string Dir() {
  auto& s = DirScan();
  if (!s.active) Raise(vbErrInvalidProcedureCall);
  // The end is reported once, as an empty string; asking again after that raises an invalid
  // procedure call.
  if (s.next >= s.names.size()) {
    s.active = false;
    return {};
  }
  return s.names[s.next++];
}

// Matches without regard to case, going back to the last star on a mismatch and letting it take
// one more character. For "a.b.bas" and "*.bas" the star first takes "a", fails at the second dot,
// then grows to "a.b", after which ".bas" fits. Earlier stars need no second try, as their
// shortest match leaves the most for the rest.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
  // As on Windows, this matches names without a dot too.
  if (pattern == "*.*") return true;
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the plain comparison, since a Linux name may itself hold a star, which must
    // not use up the pattern's.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || LowerChar(pattern[p]) == LowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only stars may be left over, as they match nothing as well: "a*" fits "a", but "a?" does not.
  return p == pattern.size();
}

}  // namespace vb
