// The connection module's globals (modConnect in error sources), which the connection fills for
// every tool; the button faces' way onto the clipboard; the build-file cleanup of shutdown.
#pragma once

#include <memory>
#include <string>

#include "office/CommandBars.h"
#include "vbrt/runtime/Clipboard.h"

namespace vbide {
class VBE;
class VBProject;
}  // namespace vbide

namespace qv {

// The OS version code and the two flags derived from it, fixed at connection: NT family (2, 3,
// 4, 10) and XP with a visual style (20). At most one flag is set.
extern int gintOSVersion;
extern bool gblnIsNT;
extern bool gblnXPThemed;
// Sets the three from a version code, as the connection does.
void SetOSVersion(int osVersion);

// The index, as text, of the command bar that takes the toolbar buttons: the own toolbar's, or
// "2" (the IDE's standard bar).
extern std::string gstrToolbarIndex;

// The "Task Tracker" bar and its one button, from connection to disconnection.
extern office::CommandBarRef gobjTaskTrackerBar;
extern office::CommandBarControlRef gobjTaskTrackerButton;

// The Dirty Project button, for the timer form that keeps its face in step with the active
// project. Held by reference: an index into its bar goes stale as soon as an earlier control of
// that bar is removed.
extern std::weak_ptr<office::CommandBarControl> gobjDirtyProjectButton;
// What the Dirty Project button carries as its Tag, so that it can be found on its bar again.
inline constexpr std::string_view DirtyProjectTag = "Qorvanette Dirty Project";
// The Dirty Project button: the held one while it is alive, else the control of the toolbar
// that carries its Tag; nullptr when there is none.
office::CommandBarControlRef DirtyProjectButton();

// The Search tool's find-what history for the IDE's run; emptied when start-up completes.
extern std::string gstrSearchHistory;

// Puts the picture of the face name on the clipboard, from the picture set the OS flags choose.
// A face name that is not in the table (letter case and blanks count) puts nothing and gives
// True. A clipboard held by another program is tried again five times, letting pending messages
// run in between; still held, the result is False with nothing shown. Any other failure is
// reported through the error window and gives False.
bool PutImageIntoClipboard(const std::string& faceName);

// The picture of one face control, from the folder of its holder form below App.Path; error 53
// naming the file when it is missing, 481 (invalid picture) when it is no bitmap.
vb::PictureRef LoadFacePicture(std::string_view holderFolder, std::string_view controlName);

// The moment the add-in connected, as the file system stamps what is written after it
// (nanoseconds since 1970): the start of what counts as this session's own build.
long long SessionStartStamp();

// For every open project saved as a .vbp: deletes the linker files that compiling leaves beside
// the build file (its name with ".exp" and with ".lib"), but only those of a build this session
// made: the build file is there, a regular file written since `sessionStart`
// (SessionStartStamp), and so is each linker file, which must also be a regular file (not a link)
// and not read-only. Linker files an earlier build or another program left, wherever the project
// compiles to, stay. Ignores its own errors.
void Delete_Exp_And_Lib_Files(vbide::VBE& vbe, long long sessionStart);

// The project's workspace file (the .vbp's name with ".vbw"), or "" when the project is not saved
// under a name ending in ".vbp".
std::string WorkspaceFileName(const vbide::VBProject& project);

}  // namespace qv
