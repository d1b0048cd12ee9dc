// Files as the add-in reaches them: the Scripting runtime's FileSystemObject subset (File, Folder,
// TextStream) and VB's own file statements. Every path is a Windows path mapped through the one
// path policy of Paths.h. Errors carry VB's numbers: 53 file not found, 58 file already exists,
// 62 input past end of file, 70 permission denied (a read-only file), 76 path not found.
//
// Attributes: read-only (1) is the owner-write bit of the mode; hidden (2), system (4) and archive
// (32) live in the extended attribute user.DOSATTRIB (the text "0x" + hex digits) where the file
// system keeps one; a file without it has none of them. Directory (16) comes from the file type.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/files/Paths.h"

namespace vb {

enum VbFileAttribute : long {
  vbNormal = 0,
  vbReadOnly = 1,
  vbHidden = 2,
  vbSystem = 4,
  vbVolume = 8,
  vbDirectory = 16,
  vbArchive = 32,
};

enum IOMode : int { ForReading = 1, ForWriting = 2, ForAppending = 8 };
enum Tristate : int { TristateUseDefault = -2, TristateTrue = -1, TristateFalse = 0 };

long GetAttributes(const fs::path& path);
// Sets read-only, hidden, system and archive; the other bits are ignored as Windows ignores them.
void SetAttributes(const fs::path& path, long attributes);
void GetAttributes(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
void SetAttributes(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// A text file open for reading, writing or appending. Text is bytes (the ANSI code page) and
// nothing is transcoded. What is written reaches the file atomically when the stream is closed
// (or destroyed), so an interrupted write never leaves half a file; nor, where the stream made the
// file new and the write fails (a full disk), an empty one.
class TextStream {
 public:
  TextStream(TextStream&&) noexcept;
  TextStream& operator=(TextStream&&) noexcept;
  ~TextStream();

  bool AtEndOfStream() const;
  long Line() const { return line_; }
  // The rest of the file; error 62 at the end (so also for an empty file), as the runtime does.
  std::string ReadAll();
  // The next line without its end (CR LF, LF or CR); error 62 at the end.
  std::string ReadLine();
  std::string Read(long characters);
  void Write(std::string_view text);
  void WriteLine(std::string_view text = "");
  void Close();

 private:
  friend class FileSystemObject;
  friend class File;
  TextStream(fs::path path, IOMode mode, std::string content);
  void CheckReading() const;
  void CheckWriting() const;

  fs::path path_;
  IOMode mode_ = ForReading;
  std::optional<FileStamp> made_;  // the empty file CreateTextFile made, which a failed close takes away
  std::string data_;  // the file for reading; what is to be written otherwise
  size_t pos_ = 0;
  long line_ = 1;
  bool open_ = false;
};

class File {
 public:
  explicit File(fs::path path) : path_(std::move(path)) {}
  explicit File(const TextNotPath auto&) = delete;  // a name on disk is a path: HostPath
  std::string Name() const;
  std::string Path() const;  // the host path
  long long Size() const;
  long Attributes() const { return GetAttributes(path_); }
  void SetAttributes(long attributes) { vb::SetAttributes(path_, attributes); }
  TextStream OpenAsTextStream(IOMode mode = ForReading, Tristate format = TristateUseDefault) const;
  const fs::path& HostPath() const { return path_; }

 private:
  fs::path path_;
};

class Folder {
 public:
  explicit Folder(fs::path path) : path_(std::move(path)) {}
  explicit Folder(const TextNotPath auto&) = delete;  // a name on disk is a path: HostPath
  std::string Name() const;
  std::string Path() const;
  long Attributes() const { return GetAttributes(path_); }
  // The entries sorted by name without regard to case, as NTFS lists them.
  std::vector<File> Files() const;
  std::vector<Folder> SubFolders() const;
  const fs::path& HostPath() const { return path_; }

 private:
  fs::path path_;
};

class FileSystemObject {
 public:
  bool FileExists(std::string_view path) const;
  bool FolderExists(std::string_view path) const;
  // 58 when it exists already, 76 when its parent folder is missing.
  Folder CreateFolder(std::string_view path) const;
  File GetFile(std::string_view path) const;      // 53 when missing
  Folder GetFolder(std::string_view path) const;  // 76 when missing
  // The source may end in a wildcard (* and ?); a destination ending in "\" is a folder.
  // 53 when nothing matches, 58 when a target exists and overwrite is off, 70 when a target is
  // read-only.
  void CopyFile(std::string_view source, std::string_view destination, bool overwrite = true) const;
  // 58 when the target exists.
  void MoveFile(std::string_view source, std::string_view destination) const;
  // Wildcards allowed in the name; 53 when nothing matches; a read-only file needs force (else 70).
  void DeleteFile(std::string_view fileSpec, bool force = false) const;
  TextStream OpenTextFile(std::string_view path, IOMode mode = ForReading, bool create = false,
                          Tristate format = TristateFalse) const;
  // 58 when the file exists and overwrite is off; a file there keeps its text until Close.
  TextStream CreateTextFile(std::string_view path, bool overwrite = true, bool unicode = false) const;
};

// VB's Dir(pattern): the first matching name (no folder), "" when none; Dir() the next one.
std::string Dir(std::string_view pattern, long attributes = vbNormal);
std::string Dir();

// Windows wildcard match of one name (* and ?, case ignored; "*.*" also matches names without a
// dot).
bool WildcardMatch(std::string_view name, std::string_view pattern);

}  // namespace vb
