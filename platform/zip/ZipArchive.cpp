#include "zip/ZipArchive.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vbzip {

namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const {
    if (archive) zip_discard(archive);
  }
};

[[noreturn]] void Fail(vb::ErrNumber number, const std::string& what) { vb::Raise(number, "zip", what); }

void ReportProgress(zip_t*, double done, void* state) {
  auto* progress = static_cast<const std::function<void(int)>*>(state);
  (*progress)(static_cast<int>(done * 100.0 + 0.5));
}

// Bytes that read as UTF-8 holding a "\\" the code page's reading keeps inside its characters, and
// a character the code page lacks, are a name of the code page kept as its bytes (ﾃｽﾄ表, C3 BD C4 95
// 5C in 932, saved under LC_ALL=C, never "ýĕ\\"): VB could not have named the file so in UTF-8,
// and sees it as the code page (HostText keeps such bytes). A UTF-8 name the code page can spell
// (テ\\x) stays UTF-8.
bool CodePageKeptAsBytes(std::string_view name) {
  return name.find('\\') != std::string_view::npos &&
         vb::FindFirstOfByCharacter(name, "\\") == std::string_view::npos && !vb::InCodePage(name);
}

// A host name as the archive stores it: UTF-8 as it stands where its bytes are UTF-8, else the
// code page's own bytes spelled in UTF-8, stepped by character so that a second byte "\\" (ソ, 表)
// stays in its character and only a "\\" of its own becomes "_".
std::string StoredHostName(std::string_view name) {
  const bool utf8 = vb::IsUtf8(name) && !CodePageKeptAsBytes(name);
  std::string stored;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = utf8 ? 1 : vb::CharLengthAt(name, at);
    stored += length == 1 && name[at] == '\\' ? std::string_view("_") : name.substr(at, length);
    at += length;
  }
  return utf8 ? stored : vb::AnsiToUtf8(stored);
}

// The stored form of a path of either side (EntryName).
vb::Utf8Text StoredName(std::string_view path, bool host) {
  std::string_view rest = path;
  if (!host && rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0])))
    rest.remove_prefix(2);
  // ".." steps out of the folder before it, as the path names the file: "App\..\Other\a.bas" is
  // "Other/a.bas", never the "App/Other/a.bas" of another file.
  std::vector<std::string_view> parts;
  auto take = [&](std::string_view part) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  };
  // VB text is stepped by character: a "\\" that is a second byte separates nothing.
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = host ? rest.find('/', start) : vb::FindCodePageSeparator(rest, start);
    if (end == std::string_view::npos) end = rest.size();
    take(rest.substr(start, end - start));
    start = end + 1;
  }
  std::string name;
  for (std::string_view part : parts) {
    if (!name.empty()) name += '/';
    name += host ? StoredHostName(part) : vb::ToUtf8Side(part).bytes;
  }
  return vb::Utf8Text(std::move(name));
}

}  // namespace

// Entries are named in UTF-8 with the format's flag for it, so that every reader names the file as
// the user does; the name is spelled so once, here, from the side the path is on.
vb::Utf8Text EntryName(std::string_view vbPath) { return StoredName(vbPath, false); }

vb::Utf8Text EntryName(const fs::path& onDisk) { return StoredName(onDisk.native(), true); }

// A write the system refused reads as its cause does for every file writer; a full disk is told as
// one whichever step ran out of space (libzip reports the seek that flushes an entry's last bytes,
// as often as a write).
vb::VbError ArchiveError(int zipError, int systemError, const fs::path& target, const std::string& why) {
  const bool full = systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
  const bool written = zipError == ZIP_ER_WRITE || zipError == ZIP_ER_CLOSE || zipError == ZIP_ER_TMPOPEN ||
                       zipError == ZIP_ER_RENAME;
  if (full || (systemError && written)) return vb::WriteError(systemError, target);
  return vb::VbError(vb::vbErrDeviceIO, "zip", "Can't write " + vb::ShownPath(target) + ": " + why);
}

void WriteArchive(const fs::path& target, const std::vector<Entry>& entries, int level,
                  const std::function<void(int percent)>& progress) {
  std::error_code ec;
  if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec))
    Fail(vb::vbErrPathNotFound, "Path not found: " + vb::ShownPath(target.parent_path()));
  // An archive the user made read-only is kept, as Windows keeps a read-only file.
  if (fs::exists(target, ec) && vb::IsReadOnly(target))
    Fail(vb::vbErrPathFileAccess, "The archive is read-only: " + vb::ShownPath(target));

  // libzip writes no file for an archive without entries: there is nothing to replace the old one with.
  if (entries.empty()) return;

  // The archive is made in a folder of its own beside the target, with the file libzip writes
  // first: a run ended by a signal (Ctrl+C) leaves neither behind.
  const vb::TemporaryBeside aside(target, true);
  const fs::path part = aside.Path() / target.filename();
  int error = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(part.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
  if (!archive) Fail(vb::vbErrDeviceIO, "Can't create " + vb::ShownPath(part));
  for (const Entry& entry : entries) {
    // A file that cannot be read is named before anything is written; the old archive stays.
    vb::CheckReadable(entry.Source);
    zip_source_t* source = zip_source_file(archive.get(), entry.Source.c_str(), 0, -1);
    if (!source) Fail(vb::vbErrFileNotFound, "Can't read " + vb::ShownPath(entry.Source));
    zip_int64_t index = zip_file_add(archive.get(), entry.Name.bytes.c_str(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes no control character in a name it is told is UTF-8, but a file may be named so
    // (a checkout, a download): the name is then stored as its bytes, without the flag, and the file
    // is backed up with the rest.
    if (index < 0 && zip_error_code_zip(zip_get_error(archive.get())) == ZIP_ER_INVAL) {
      zip_error_clear(archive.get());
      index = zip_file_add(archive.get(), entry.Name.bytes.c_str(), source, ZIP_FL_ENC_GUESS);
    }
    if (index < 0) {
      zip_source_free(source);
      Fail(vb::vbErrDeviceIO, "Can't add " + vb::ShownHostText(entry.Name.bytes) + ": " + zip_strerror(archive.get()));
    }
    const zip_int32_t method = level <= 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method,
                                 level <= 0 ? 0 : static_cast<zip_uint32_t>(std::min(level, 9))) != 0)
      Fail(vb::vbErrDeviceIO, "Can't set the compression of " + vb::ShownHostText(entry.Name.bytes));
  }
  if (progress) {
    progress(0);
    zip_register_progress_callback_with_state(archive.get(), 0.01, ReportProgress, nullptr,
                                              const_cast<std::function<void(int)>*>(&progress));
  }
  // The sources are read here; a file that vanished or can't be read fails the whole archive.
  if (zip_close(archive.get()) != 0) {
    zip_error_t* error = zip_get_error(archive.get());
    throw ArchiveError(zip_error_code_zip(error),
                       zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0, target,
                       zip_strerror(archive.get()));
  }
  archive.release();
  // An archive whose data did not reach the disk whole is no backup: it fails, the old one stays.
  if (const int failure = vb::SyncToDisk(part, target)) throw vb::WriteError(failure, target);
  fs::rename(part, target, ec);
  if (ec) Fail(vb::vbErrDeviceIO, "Can't replace " + vb::ShownPath(target) + ": " + ec.message());
  if (const int failure = vb::SyncToDisk(target.parent_path().empty() ? fs::path(".") : target.parent_path()))
    throw vb::WriteError(failure, target);
  if (progress) progress(100);
}

}  // namespace vbzip
