/*
 * Turns stored entries into menu buttons and runs the program behind a button when it is clicked.
 * Loading splits each entry, creates its button, records the slot and binds the click sink that
 * belongs to that slot number. A click comes back with the number alone, and path, parameters and
 * window style are read from the shared slot array. The host calls in through function entries
 * that are filled in during static initialisation.
 */
#include "editing/modCustomUtilities.h"

#include <algorithm>

#include "core/modSettings.h"
#include "editing/CodeMenuSteps.h"
#include "editing/modEnhancedClipboard.h"
#include "editing/modHotKeys.h"
#include "editing/modMultiClipboard.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "registry/Settings.h"
#include "vbide/VBProject.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Shell.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Column.h"

namespace qv {

// Indexed by the entry's position in the store, which is also the sink's number. An entry that
// fails to load leaves its slot empty and does not shift the later ones.
std::array<CustomUtilitySlot, 10> gCustomUtilities;

namespace {

constexpr std::string_view kActiveModule = "{Active Module}";
constexpr std::string_view kActiveProject = "{Active Project}";

// The order is the contract: the sink at index i must be the one that reports slot i, or a click
// would start another entry's program.
const std::array<SinkRef, 10>& Sinks() {
  static const std::array<SinkRef, 10> sinks{
      QV_SINK(CustomUtil0_MenuHandler), QV_SINK(CustomUtil1_MenuHandler), QV_SINK(CustomUtil2_MenuHandler),
      QV_SINK(CustomUtil3_MenuHandler), QV_SINK(CustomUtil4_MenuHandler), QV_SINK(CustomUtil5_MenuHandler),
      QV_SINK(CustomUtil6_MenuHandler), QV_SINK(CustomUtil7_MenuHandler), QV_SINK(CustomUtil8_MenuHandler),
      QV_SINK(CustomUtil9_MenuHandler)};
  return sinks;
}

}  // namespace

void PutCustomUtilitiesIntoIDE(Connect& connect) {
  // Empties the slots first, so that a reload keeps nothing of entries that have since been
  // removed.
  gCustomUtilities.fill({});
  const auto entries = vb::GetAllSettings(gstrAppName, SectionCustomUtilities);
  if (!entries) return;
  // Entries after the tenth are ignored, as there is neither a slot nor a sink for them.
  for (std::size_t i = 0; i < entries->size() && i < gCustomUtilities.size(); ++i) {
    const auto& [name, value] = (*entries)[i];
    // An entry that does not read is reported, and the next one still loads.
    vb::Guard("Connect", "PutCustomUtilitiesIntoIDE", [&] {
      const std::vector<std::string> pieces = vb::Split(value, ";");
      // All three pieces are needed: "C:\a.exe;True;/x" gives the path, the flag and the
      // parameters. Both this check and the flag conversion come before the menu call, so an
      // unreadable entry adds no button.
      if (pieces.size() < 3) vb::Raise(vb::vbErrSubscriptOutOfRange);
      const bool maximized = vb::CBool(pieces[1]);
      const SinkRef& sink = Sinks()[i];
      AddCustomUtilitiesMenu(connect, (connect.*sink.Sink).Control, static_cast<int>(i), name, pieces[0], maximized,
                             pieces[2]);
      // Binding comes last because the sink's control is only assigned by the call above.
      connect.BindSink(sink);
    });
  }
}

void AddCustomUtilitiesMenu(Connect& connect, office::CommandBarControlRef& item, int slot, const std::string& name,
                            const std::string& path, bool maximized, const std::string& parameters) {
  // The button goes on the add-in's own menu if there is one, otherwise on the "Add-Ins" command
  // bar.
  vb::Try([&] {
    if (auto own = connect.OwnMenu())
      item = vb::Obj(own->CommandBar()).Controls().Add(office::msoControlButton, 2);
    else
      item = vb::Obj(vb::Obj(connect.VBInstance).CommandBars()->Item("Add-Ins")).Controls().Add();
  });
  CustomUtilitySlot& target = gCustomUtilities[static_cast<std::size_t>(slot)];
  target.Item = item;
  target.Path = path;
  target.Parameters = parameters;
  target.Maximized = maximized;
  // Caption, picture and face are tried separately, so a button that loses its picture still gets
  // its name.
  vb::Try([&] { vb::Obj(item).Caption(name); });
  // PasteFace takes its picture from the clipboard, so the image has to be put there first.
  vb::Try([&] { PutImageIntoClipboard("Custom Utilities"); });
  vb::Try([&] { vb::Obj(item).PasteFace(); });
}

namespace {

// The parameters as the program is handed them: the text in the machine's spelling, each
// placeholder the file it stands for as the disk names it.
vb::ProgramArgument ExpandedParameters(vbide::VBE& vbe, const std::string& parameters) {
  vb::ProgramArgument expanded("");
  std::string_view rest = parameters;
  for (;;) {
    // The files are asked for only when the parameters name them, so a utility without them starts
    // whatever is selected. A placeholder is found by character: its "{" is never the second
    // byte of a double-byte character in front of it.
    const long module = vb::InStr(rest, kActiveModule);
    const long project = vb::InStr(rest, kActiveProject);
    // Picks the nearer placeholder, where 0 means absent. In "/m {Active Module} {Active Project}"
    // the positions are 4 and 20, so the module goes first; the remaining " {Active Project}" then
    // gives 0 and 2.
    const long next = module == 0 ? project : project == 0 ? module : std::min(module, project);
    if (next == 0) break;
    // InStr counts characters but substr needs bytes, and the two differ once double-byte
    // characters come before the placeholder.
    const std::size_t found = vb::ByteOfColumn(rest, vb::Column(next));
    expanded += vb::ProgramArgument(rest.substr(0, found));
    const bool isModule = next == module;
    expanded += vb::ProgramArgument(vb::HostPath(isModule ? vb::Obj(vbe.SelectedVBComponent()).FileNames(1)
                                                          : vb::Obj(vbe.ActiveVBProject()).FileName()));
    // Only the unread rest is searched again, so a file name that happens to contain placeholder
    // text is not expanded.
    rest.remove_prefix(found + (isModule ? kActiveModule : kActiveProject).size());
  }
  expanded += vb::ProgramArgument(rest);
  return expanded;
}

}  // namespace

void RunCustomUtility(vbide::VBE& vbe, const std::string& path, const std::string& parameters, bool maximized) {
  std::vector<vb::ProgramArgument> argv{path};
  // Runs before the guarded start, so a failure to find the selected component or project goes to
  // the caller and the program is not started.
  if (!parameters.empty()) argv.push_back(ExpandedParameters(vbe, parameters));
  vb::Guard("Connect", "RunCustomUtility",
            [&] { vb::RunProgram(argv, maximized ? vb::vbMaximizedFocus : vb::vbNormalFocus); });
}

void CustomUtilityClick(Connect& connect, int slot) {
  vb::Try([&] {
    // at() rejects a slot outside 0 to 9; a negative number becomes a huge index in the cast and
    // is rejected too.
    const CustomUtilitySlot& utility = gCustomUtilities.at(static_cast<std::size_t>(slot));
    RunCustomUtility(vb::Obj(connect.VBInstance), utility.Path, utility.Parameters, utility.Maximized);
  });
}

// The host reaches the clipboards and the custom utilities through its services.
void InstallEditingServices() {
  auto& services = Services();
  services.PutEnhancedClipboardIntoIDE = [](Connect& c, bool& beginGroup) { PutEnhancedClipboardIntoIDE(c, beginGroup); };
  services.PutMultiClipboardIntoIDE = [](Connect& c, bool& beginGroup) { PutMultiClipboardIntoIDE(c, beginGroup); };
  services.PutCustomUtilitiesIntoIDE = [](Connect& c) { PutCustomUtilitiesIntoIDE(c); };
  services.EnhancedClipboardClick = [](Connect& c, int item) { EnhancedClipboardClick(c, item); };
  services.MultiClipboardClick = [](Connect& c, int item) { MultiClipboardClick(c, item); };
  services.CustomUtilityClick = [](Connect& c, int slot) { CustomUtilityClick(c, slot); };
}

namespace {
// The comma expression runs the installation for its effect and gives the constant its value.
const bool kInstalled = (InstallEditingServices(), true);
}  // namespace

}  // namespace qv
