/*
 * Shows a project's stored tasks in a list, narrowed by four filter boxes, and writes changes back
 * to the store. LoadTasks splits the stored tasks into visible rows and mHiddenTasks, each with
 * its place in the store, and SaveTasks merges the two again, so saving under a filter keeps the
 * tasks that are out of sight. The rows themselves are the working data: SetRow and RowTask
 * convert between a row and a task. The menu commands change only the list, whereas the buttons
 * run the same command and then save. The project name noted at loading, not the project active
 * later, decides where a save or an export goes.
 */
#include "project/frmTaskList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "project/frmTaskEdit.h"
#include "project/frmTaskResources.h"
#include "project/modTasks.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Files.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmTaskList";
constexpr const char* kWindowName = "Task List";
constexpr long kMinWidth = 9825;
constexpr long kMinHeight = 7770;

// These two constants exist for the calls that initialise them: the form and its launcher are
// registered during static initialisation, before any code asks for them by name.
const bool kRegistered = vb::RegisterFormClass<frmTaskList>("frmTaskList");
const bool kLauncher = RegisterLauncher<frmTaskList>("Show_TaskList");

// An empty filter lets every value through; otherwise the match is exact, including case, so
// "High" does not pass "high".
bool Passes(const vb::ComboBox& filter, const std::string& value) {
  return filter.Text().empty() || filter.Text() == value;
}

}  // namespace

frmTaskList::frmTaskList() : Form("frmTaskList") {
  Caption("Task List");
  Move(500, 500, kMinWidth, kMinHeight);
  cmdClose.Caption("Close");
  cmdClose.Cancel(true);
  cmdClose.Move(8400, 6645, 1215, 345);
  fraTasks.Caption("&Tasks");
  fraTasks.Move(90, 30, 9525, 6525);
  lblFilters.Caption("F&ilters:");
  lblFilters.Move(135, 465, 720, 195);
  lblPriority.Caption("&Priority:");
  lblPriority.Move(900, 465, 855, 195);
  cboPriority.Move(1755, 390, 2205, 315);
  lblStatus.Caption("&Status:");
  lblStatus.Move(900, 825, 855, 195);
  cboStatus.Move(1755, 765, 2205, 315);
  lblObject.Caption("&Object:");
  lblObject.Move(4350, 465, 1230, 195);
  cboObject.Move(5370, 390, 2205, 315);
  lblResouce.Caption("&Resource:");
  lblResouce.Move(4350, 825, 1740, 195);
  cboResource.Move(5370, 765, 2205, 315);
  for (vb::ComboBox* box : {&cboPriority, &cboStatus, &cboObject, &cboResource}) box->Style(vb::vbComboDropdownList);
  lvwTasks.View(vb::lvwReport);
  lvwTasks.FullRowSelect(true);
  lvwTasks.HideSelection(false);
  lvwTasks.Move(60, 1140, 9360, 4875);
  // This column order is shared by SetRow, RowTask, the export's heading line and the column
  // numbers in Form_Resize; a change here must be made in all of them.
  const std::pair<const char*, long> columns[] = {
      {"Priority", 900}, {"Status", 1650}, {"Object", 1800}, {"Resource", 1800}, {"Description", 3000}};
  for (auto [text, width] : columns) lvwTasks.ColumnHeaders().Add(0, {}, text, width);
  cmdAdd.Caption("&Add");
  cmdEdit.Caption("Ed&it");
  cmdDelete.Caption("&Delete");
  cmdExport.Caption("&Export");
  cmdAdd.Move(4305, 6075, 1215, 345);
  cmdEdit.Move(5600, 6075, 1215, 345);
  cmdDelete.Move(6895, 6075, 1215, 345);
  cmdExport.Move(8190, 6075, 1215, 345);
  // Tab order: the filters, the list, then the buttons; each label just before its box, so that
  // its access key reaches that box.
  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &fraTasks, &lblFilters, &lblPriority, &cboPriority, &lblObject, &cboObject, &lblStatus, &cboStatus,
           &lblResouce, &cboResource, &lvwTasks, &cmdAdd, &cmdEdit, &cmdExport, &cmdClose, &cmdDelete})
    c->TabIndex(tab++);

  mnuFile.Caption("&File");
  mnuTasks.Caption("&Tasks");
  mnuAdd.Caption("&Add...");
  mnuEdit.Caption("&Edit...");
  mnuDelete.Caption("&Delete");
  mnuOptions.Caption("&Options");
  mnuGeneralOptions.Caption("&General Options...");
  mnuSep1.Caption("-");
  mnuResources.Caption("Resources...");
  mnuExport.Caption("&Export");
  mnuSep2.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSep3.Caption("-");
  mnuAbout.Caption("&About");

  On(Load, &frmTaskList::Form_Load);
  On(Resize, &frmTaskList::Form_Resize);
  // All four filters share one handler, since LoadTasks reads every box afresh whichever one
  // changed.
  for (vb::ComboBox* box : {&cboPriority, &cboStatus, &cboObject, &cboResource})
    box->Click.Bind([this] { Filter_Click(); });
  On(mnuAdd.Click, &frmTaskList::mnuAdd_Click);
  On(mnuEdit.Click, &frmTaskList::mnuEdit_Click);
  On(mnuDelete.Click, &frmTaskList::mnuDelete_Click);
  On(cmdAdd.Click, &frmTaskList::cmdAdd_Click);
  On(cmdEdit.Click, &frmTaskList::cmdEdit_Click);
  On(cmdDelete.Click, &frmTaskList::cmdDelete_Click);
  On(cmdExport.Click, &frmTaskList::cmdExport_Click);
  On(mnuExport.Click, &frmTaskList::cmdExport_Click);
  On(mnuResources.Click, &frmTaskList::mnuResources_Click);
  On(cmdClose.Click, &frmTaskList::cmdClose_Click);
  On(mnuExit.Click, &frmTaskList::cmdClose_Click);
  On(lvwTasks.KeyDown, &frmTaskList::lvwTasks_KeyDown);
  On(lvwTasks.BeforeLabelEdit, &frmTaskList::lvwTasks_BeforeLabelEdit);
  mnuGeneralOptions.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "TaskList.html"); }); });
}

void frmTaskList::Form_Load() {
  // The launcher hands the IDE over once the window has loaded; until then the add-in's is the one.
  if (!VBInstance) VBInstance = gobjVBInstance;
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  // VBInstance must be set by now: filling the boxes needs it, and selecting a blank filter entry
  // can already run LoadTasks through Filter_Click. The call after it reads the list once all the
  // boxes are filled.
  SetUpForm();
  LoadTasks();
  EnableTaskCommands();
}

void frmTaskList::SetUpForm() {
  vb::Guard(kModule, "SetUpForm", [&] {
    // The blank entry comes first and is selected, which means no filtering by status.
    cboStatus.AddItem("");
    for (std::string_view status : TaskStatuses) cboStatus.AddItem(std::string(status));
    cboStatus.ListIndex(0);
    cboPriority.AddItem("");
    for (std::string_view priority : TaskPriorities) cboPriority.AddItem(std::string(priority));
    cboPriority.ListIndex(0);
    LoadResources();
    LoadComponents(cboObject, vb::Obj(VBInstance));
  });
}

void frmTaskList::LoadResources() {
  vb::Guard(kModule, "LoadResources", [&] {
    cboResource.Clear();
    cboResource.AddItem("");
    // Unassigned is offered as a filter value of its own, next to the blank entry that stands for
    // no filter.
    cboResource.AddItem(std::string(Unassigned));
    for (const std::string& name : ReadResources()) cboResource.AddItem(name);
  });
}

void frmTaskList::LoadTasks() {
  vb::Guard(kModule, "LoadTasks", [&] {
    lvwTasks.ListItems().Clear();
    // Rows and hidden tasks are rebuilt together, since a save joins them; leftovers from an
    // earlier load would be written a second time.
    mHiddenTasks.clear();
    qv::SetRedraw(lvwTasks, false);
    // The destructor switches redrawing on again however the block is left, so an error while
    // reading does not leave the list frozen.
    struct Redraw {
      vb::ListView& list;
      ~Redraw() { qv::SetRedraw(list, true); }
    } redraw{lvwTasks};
    mstrProjectName = vb::Obj(vb::Obj(VBInstance).ActiveVBProject()).Name();
    std::vector<clsTask> tasks = ReadTasks(mstrProjectName);
    // The place is the index in the store, counted from 0. If the second of three tasks fails a
    // filter, the rows get the Tags "0" and "2" and the hidden task keeps 1.
    for (size_t place = 0; place < tasks.size(); ++place) {
      clsTask& task = tasks[place];
      if (Passes(cboPriority, task.Priority()) && Passes(cboStatus, task.Status()) &&
          Passes(cboObject, task.ObjectName()) && Passes(cboResource, task.Resource()))
        SetRow(lvwTasks.ListItems().Add(), task).Tag = std::to_string(place);
      else
        mHiddenTasks.emplace_back(place, std::move(task));
    }
  });
  EnableTaskCommands();
}

void frmTaskList::SaveTasks() {
  vb::Guard(kModule, "SaveTasks", [&] {
    // Only a normal window has its position stored, so the bounds of a minimised or maximised one
    // are not recorded.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    MousePointer(11);
    // Puts the pointer back on leaving the block, also when the write raises an error.
    struct Pointer {
      vb::Form& form;
      ~Pointer() { form.MousePointer(0); }
    } pointer{*this};
    // Listed and hidden tasks go back to the places they were read from; a row added since comes
    // after all of them, in list order.
    std::vector<std::pair<size_t, clsTask>> placed = mHiddenTasks;
    // List items count from 1.
    for (int i = 1; i <= lvwTasks.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwTasks.ListItems().Item(i);
      // A row without a Tag was added after loading. SIZE_MAX sorts it behind every stored place.
      placed.emplace_back(row.Tag.empty() ? SIZE_MAX : std::stoul(row.Tag), RowTask(row));
    }
    // Must be stable: added rows all share SIZE_MAX and keep their list order only that way. With
    // A and C listed at 0 and 2, B and D hidden at 1 and 3, deleting C and adding E gives A, B, D,
    // E. Gaps left by deletions do no harm, as only the order of the places counts.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<clsTask> tasks;
    for (auto& [place, task] : placed) tasks.push_back(std::move(task));
    WriteTasks(mstrProjectName, tasks);
    EnableTaskCommands();
  });
}

void frmTaskList::EnableTaskCommands() {
  vb::Try([&] {
    // Counts the visible rows only, so a filter that hides everything disables these commands even
    // when the store has tasks.
    const bool any = lvwTasks.ListItems().Count() > 0;
    for (vb::CommandButton* button : {&cmdEdit, &cmdExport, &cmdDelete}) button->Enabled(any);
    for (vb::Menu* item : {&mnuEdit, &mnuExport, &mnuDelete}) item->Enabled(any);
  });
}

void frmTaskList::Filter_Click() { LoadTasks(); }

// Leaves the Tag unset, which is how SaveTasks recognises a new row.
void frmTaskList::AddRow(const clsTask& task) { SetRow(lvwTasks.ListItems().Add(), task); }

// The first column is the row's own Text and the other four are sub-items 1 to 4. The Tag is left
// alone, so an edited row keeps its place in the store.
vb::ListItem& frmTaskList::SetRow(vb::ListItem& row, const clsTask& task) {
  row.Text = task.Priority();
  row.SubItems(1, task.Status());
  row.SubItems(2, task.ObjectName());
  row.SubItems(3, task.Resource());
  row.SubItems(4, task.Description());
  return row;
}

// Reverses SetRow field by field, so the two must change together; a task field without a column
// would be lost on the next save.
clsTask frmTaskList::RowTask(const vb::ListItem& row) const {
  clsTask task;
  task.Priority(row.Text);
  task.Status(row.SubItems(1));
  task.ObjectName(row.SubItems(2));
  task.Resource(row.SubItems(3));
  task.Description(row.SubItems(4));
  return task;
}

vb::ListItem& frmTaskList::SelectedRow() const {
  vb::ListItem* row = lvwTasks.SelectedItem();
  // Raised rather than returned as null, so callers can use the reference directly and their guard
  // deals with the error.
  if (!row) vb::Raise(vb::vbErrObjectNotSet, {}, "No task is selected");
  return *row;
}

void frmTaskList::mnuAdd_Click() {
  vb::Guard(kModule, "mnuAdd_Click", [&] {
    auto task = std::make_shared<clsTask>();
    auto& dialog = vb::FormInstance<frmTaskEdit>();
    dialog.VBInstance = VBInstance;
    // Set before Load so that the default selections made while the boxes are filled go into the
    // new task. Otherwise a box could show a default that the task does not hold.
    dialog.mobjTask = task;
    dialog.Load(task, false);
    dialog.Show(vb::vbModal);
    // Cancelled and the task are read before the dialog is unloaded.
    if (!dialog.Cancelled) AddRow(*dialog.mobjTask);
    vb::Unload(dialog);
    EnableTaskCommands();
  });
}

void frmTaskList::mnuEdit_Click() {
  vb::Guard(kModule, "mnuEdit_Click", [&] {
    vb::ListItem& row = SelectedRow();
    // The dialog writes into its task as the user types, so it gets a copy made from the row;
    // after Cancel the row is still unchanged. Here mobjTask is not set in advance, which keeps
    // the defaults out of the copy.
    auto task = std::make_shared<clsTask>(RowTask(row));
    auto& dialog = vb::FormInstance<frmTaskEdit>();
    dialog.VBInstance = VBInstance;
    dialog.Load(task, true);
    dialog.Show(vb::vbModal);
    if (!dialog.Cancelled) SetRow(row, *task);
    vb::Unload(dialog);
  });
}

void frmTaskList::mnuDelete_Click() {
  vb::Guard(kModule, "mnuDelete_Click", [&] {
    // A removed row is in neither the list nor mHiddenTasks, so the next save leaves its task out
    // of the store.
    lvwTasks.ListItems().Remove(SelectedRow().Index());
    EnableTaskCommands();
  });
}

// The save writes the whole list, so it also stores changes made earlier through the menus.
void frmTaskList::cmdAdd_Click() {
  mnuAdd_Click();
  SaveTasks();
}

void frmTaskList::cmdEdit_Click() {
  mnuEdit_Click();
  SaveTasks();
}

void frmTaskList::cmdDelete_Click() {
  mnuDelete_Click();
  SaveTasks();
}

void frmTaskList::cmdExport_Click() {
  vb::Guard(kModule, "cmdExport_Click", [&] {
    // Disabled before DoEvents below lets waiting input through, so that another click on the
    // button cannot start a second export in the middle of this one.
    cmdExport.Enabled(false);
    MousePointer(11);
    // Undoes both changes on every way out. The inner Try keeps an error from escaping the
    // destructor, which would end the program.
    struct Restore {
      frmTaskList& w;
      ~Restore() {
        w.MousePointer(0);
        vb::Try([&] { w.cmdExport.Enabled(true); });
      }
    } restore{*this};
    vb::DoEvents();
    // The file is that of the project the list shows, as Save writes that project's store, whichever
    // project the person has made active since.
    vbide::VBProject* listed = nullptr;
    // The listed project is looked up by name among the open ones, and stays null if none matches.
    for (const auto& each : vb::Obj(VBInstance).VBProjects())
      if (vb::IEquals(each->Name(), mstrProjectName)) listed = each.get();
    vbide::VBProject& project = vb::Obj(listed);
    CheckKeyName(project.Name());
    // The file goes beside the project's own file: a project named Demo gives Demo_Tasks.csv.
    const std::string file = FileInFolder(GetPath(project.FileName()), project.Name() + "_Tasks.csv");
    // Holds just the rows on show, so the filters also decide what is exported. The text is
    // complete before the file is created, so an error while building it leaves an existing file
    // untouched.
    std::string text = "Priority,Status,Object,Resource,Description\r\n";
    for (int i = 1; i <= lvwTasks.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwTasks.ListItems().Item(i);
      text += SpreadsheetField(row.Text, ',');
      for (int sub = 1; sub <= 4; ++sub) text += "," + SpreadsheetField(row.SubItems(sub), ',');
      text += "\r\n";
    }
    vb::TextStream stream = vb::FileSystemObject().CreateTextFile(file, true);
    stream.Write(text);
    stream.Close();
    // Reset here as well, because Restore runs only after the message box has been closed.
    MousePointer(0);
    vb::DoEvents();
    // The file as the file system found it: an existing SIMPLETICKER_TASKS.CSV is the one written.
    vb::MsgBox(vb::ShownPath(vb::HostPath(file)) + " created.", vb::vbOKOnly | vb::vbInformation);
  });
}

void frmTaskList::mnuResources_Click() {
  vb::Guard(kModule, "mnuResources_Click", [&] {
    auto& dialog = vb::FormInstance<frmTaskResources>();
    dialog.Show(vb::vbModal);
    // Reloaded only after OK, so that new and renamed resources appear among the filter's entries.
    if (!dialog.Cancelled) LoadResources();
    vb::Unload(dialog);
  });
}

void frmTaskList::cmdClose_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

void frmTaskList::lvwTasks_KeyDown(int& keyCode, int) {
  vb::Guard(kModule, "lvwTasks_KeyDown", [&] {
    // The button's state stands for a list with rows in it. This path asks first and then deletes
    // as the menu does, without saving.
    if (keyCode != vb::vbKeyDelete || !cmdDelete.Enabled()) return;
    if (vb::MsgBox("Are you sure you want to delete this task?", vb::vbYesNo | vb::vbExclamation) == vb::vbYes)
      mnuDelete_Click();
  });
}

// Refuses editing in place, so a row's first column changes only through the dialog.
void frmTaskList::lvwTasks_BeforeLabelEdit(int& cancel) { cancel = 1; }

void frmTaskList::Form_Resize() {
  // A minimised or maximised window keeps its layout as it is. The steps below run in order, since
  // later ones read sizes set by earlier ones.
  if (WindowState() != vb::vbNormal) return;
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  vb::Try([&] { fraTasks.Move(fraTasks.Left(), fraTasks.Top(), Width() - 300, Height() - 1245); });
  vb::Try([&] { cmdClose.Move(Width() - 1425, fraTasks.Height() + 110, cmdClose.Width(), cmdClose.Height()); });
  vb::Try([&] { lvwTasks.Move(lvwTasks.Left(), lvwTasks.Top(), fraTasks.Width() - 165, fraTasks.Height() - 1650); });
  vb::Try([&] {
    // The list's top, 1140, plus its height and a gap of 70 puts the buttons just under it.
    const long top = lvwTasks.Height() + 1140 + 70;
    for (vb::CommandButton* b : {&cmdAdd, &cmdEdit, &cmdExport, &cmdDelete}) b->Top(top);
  });
  vb::Try([&] {
    // Placed from right to left, each 1300 before its neighbour. With the smallest frame Export
    // lands at 90 + 9525 - 1425 = 8190 and Delete at 6890.
    cmdExport.Left(fraTasks.Left() + fraTasks.Width() - 1425);
    cmdDelete.Left(cmdExport.Left() - 1300);
    cmdEdit.Left(cmdDelete.Left() - 1300);
    cmdAdd.Left(cmdEdit.Left() - 1300);
  });
  vb::Try([&] {
    const long width = static_cast<long>(lvwTasks.Width() * 0.235);
    for (vb::ComboBox* box : {&cboStatus, &cboObject, &cboPriority, &cboResource}) box->Width(width);
  });
  vb::Try([&] {
    // Follows the new box width: a list 9360 wide gives boxes of 2199 and puts the second column
    // of labels at 5199.
    lblObject.Left(cboPriority.Width() + 3000);
    lblResouce.Left(lblObject.Left());
    cboObject.Left(lblObject.Left() + lblObject.Width() + 175);
    cboResource.Left(cboObject.Left());
  });
  vb::Try([&] {
    auto& columns = lvwTasks.ColumnHeaders();
    // Object and Resource grow with the list while Priority and Status keep their widths. For a
    // list 9360 wide each gets 7810 * 0.232, cut to 1811.
    const long middle = static_cast<long>((lvwTasks.Width() - 1550) * 0.232);
    columns.Item(3).Width = middle;
    columns.Item(4).Width = middle;
    long used = 0;
    for (int i = 1; i <= 4; ++i) used += columns.Item(i).Width;
    // Description takes the remainder: 9360 - 6172 - 75 = 3113 in the same example.
    columns.Item(5).Width = lvwTasks.Width() - used - 75;
  });
}

}  // namespace qv
