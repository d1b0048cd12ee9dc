// The zip control a tool window sites (the Project Backup Setup window's zipBackup): it writes
// the files of a list into one archive through ZipArchive, raising Progress as it goes.
//
// Whether the control works is a property of the machine, kept in the registry stand-in so that
// a test can take it away (qvreg set ... ). Under HKEY_LOCAL_MACHINE\SOFTWARE\Qorvanette\Stand-ins\Zip
// Control, the string value "State":
//   "Unregistered"       the control's file is not registered: CheckRegistered raises error 339;
//   "Libraries Missing"  its libraries can't be loaded: AddFiles raises error 48;
//   missing or anything else: the control works.
#pragma once

#include <string>

#include "forms/Control.h"
#include "forms/Event.h"
#include "vbrt/runtime/Collection.h"

namespace vb {

class ZipControl : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "RichsoftVBZip"; }

  // The full path of the archive that AddFiles writes.
  const std::string& ZipFile() const { return zipFile_; }
  void ZipFile(std::string path) { zipFile_ = std::move(path); }

  // Writes every file of the list into the archive at ZipFile, replacing an archive of that
  // name only once the new one is complete. action is 1 (add); level 0 stores, 1 to 9 deflate.
  // With storePaths off each entry is the file's name alone, and a second file of a name
  // already taken keeps its path; a name still taken gets " (2)", " (3)" ... before its
  // extension, so that no file replaces another. The list comes back unchanged. Errors: see ZipArchive's WriteArchive; 48 while the libraries are missing.
  void AddFiles(Collection<std::string>& files, long action, bool& storePaths, bool encrypt, bool recurse, long& level);

  // Error 339 when the control is not registered on this machine.
  void CheckRegistered() const;

  // (percentage 0 to 100, the entry being worked on, as VB text)
  Event<int, std::string> Progress;

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  std::string zipFile_;
};

}  // namespace vb
