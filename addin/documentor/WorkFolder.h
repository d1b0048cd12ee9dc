// Where a documentation run writes: the session's run folder and, below it, the work folder its
// setting names. Every file a run makes (its pages, the style sheet, the help project and its
// contents, the compiled help file) stands inside the run folder: a setting that leads out of it
// (a step up, a drive, a name beside it) or through a link is refused by name before anything is
// written, and the folder is entered a step at a time without following a link, so nothing
// outside the run folder is ever written or deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbrt/Shell.h"

namespace qv::documentor {

// Where this session's documentation runs work: a folder of its own, made at first use below the
// system's temporary folder (TMPDIR) and open to its user only, and removed with everything in it
// as the session ends, a signal's end included (Ctrl+C, SIGTERM). Runs of other sessions and users
// never share it, and nothing is written where the add-in is installed, which may be read-only and
// shared by its users. A temporary folder that cannot hold it is named (error 76 or 75).
std::string RunFolder();

// Why the work-folder setting cannot be used, as the message that names it: it leads out of the
// run folder by its text (a "..", a drive, no "\" in front), or a folder on its way is a link or
// no folder; "" when it names the run folder (empty) or a folder below it.
std::string WorkFolderFault(std::string_view setting);

// Why the help project's text (the template "CHM.hhp", or the project filled from it) cannot be
// compiled in the work folder, as the message that names it: a "Compiled file" it gives leads
// out of the folder as a help compiler reads it (a root, a drive, a step up), where the compiler
// would write the file; "" when none does.
std::string HelpProjectFault(const std::string& hhp);

// The folder RunFolder() + the work-folder setting names, as the disk names it (the folder a run
// holds, while it holds one), with a separator at its end; the setting is read again on every
// call, and the empty one names the run folder itself. Error 75 with WorkFolderFault's message
// when the setting leads out.
std::string WorkFolder();

// The work folder held open for one documentation run, made where missing: what the run writes
// goes into the folder it entered, whatever happens to the names on its way meanwhile. Raises
// as WorkFolder does, or the cause of a folder that cannot be made.
class WorkFolderHeld {
 public:
  WorkFolderHeld();
  ~WorkFolderHeld();
  WorkFolderHeld(const WorkFolderHeld&) = delete;
  WorkFolderHeld& operator=(const WorkFolderHeld&) = delete;
};

// Creates or replaces a file of the work folder with exactly the bytes. The file is always made
// anew, so a link or a second name of another file left under its name is replaced, never written
// through. A failure names the file; a read-only file there is 70 "Permission denied". Pages are
// scratch, rewritten by every run, so the write is not synced to disk.
void WriteWorkFile(std::string_view fileName, std::string_view bytes);
// The bytes of a file of the work folder, read from the folder the run holds, the name as written
// or in its UTF-8 spelling (as a compiler makes a new name): never through a link, whether in the
// folder's place or the file's. Error 53 when it is missing; 75 when it is a link or no file.
std::string ReadWorkFile(std::string_view fileName);
// Removes what stands under the name in the work folder where a program writing that file would
// write elsewhere: a link (as a link, never what it leads to) or a file with other names too. A
// file of its own alone stays; a failure is passed over.
void RemoveWorkFileLinks(std::string_view fileName);
// Starts the program (RunProgramIn) in the work folder the run holds, or in the one the setting
// names when no run holds it, never through a link put in its place meanwhile: a program that
// writes beside the files it is handed by name writes there. Raises as WriteWorkFile does.
long StartInWorkFolder(const std::vector<vb::ProgramArgument>& argv, int windowStyle, bool keepOutput);
// Deletes every file of the work folder (a link as a link), read-only ones too; folders in it
// stay. A setting that leads out, or a work folder that is missing, deletes nothing; a failure is
// passed over.
void EmptyWorkFolder();

}  // namespace qv::documentor
