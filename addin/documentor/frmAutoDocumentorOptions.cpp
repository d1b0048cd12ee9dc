/*
 * Edits the stored options of a documentation run and the HTML page templates, on two tab pages of
 * one window. Loading fills the General page from the options store, then picks the first template
 * type, which brings that template's file into the text box. The pages save separately: OK writes
 * the compiler path and the check boxes and closes, while Update checks and writes the one
 * template on screen. ShowPage switches tab stops, tab order and captions when the tab changes.
 * The Resize handler repeats the constructor's layout sums, so moving a control means changing
 * both.
 */
#include "documentor/frmAutoDocumentorOptions.h"

#include <cmath>

#include "core/MakerAddresses.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/Templates.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

using namespace documentor;

namespace {

constexpr std::string_view kModule = "frmAutoDocumentorOptions";
// The minimum is also the size the constructor lays the window out for, before any remembered
// position is restored.
constexpr long kMinWidth = 7875;
constexpr long kMinHeight = 6660;
constexpr int vbKeyF1 = 0x70;

// The constant exists for its initialiser: the registration runs during static initialisation,
// before any code asks for the window by this name.
const bool registered = vb::RegisterFormClass<frmAutoDocumentorOptions>("frmAutoDocumentorOptions");

// The template types in their list order, each with the placeholders its pages understand.
struct TemplateType {
  // Serves as the list text, as the key LoadElements matches and, with .html added, as the file
  // name: "Module Variables" reads and writes "Module Variables.html". Renaming a type therefore
  // points the window at another file.
  std::string_view Name;
  // A placeholder with a slashed twin, such as {Enums} and {/Enums}, brackets a block; one without
  // a twin stands alone.
  std::vector<std::string_view> Elements;
};
const std::vector<TemplateType>& TemplateTypes() {
  // Built once, on the first call, and shared by reference after that. The views point at string
  // literals, so they stay valid for the life of the program.
  static const std::vector<TemplateType> types = {
      {"Description",
       {"{Name}", "{Description}", "{Type}", "{HelpFile}", "{MajorVer}", "{MinorVer}", "{RevisionVer}",
        "{CompatibleMode}", "{CompatibleEXE32}"}},
      {"References",
       {"{References}", "{/References}", "{ReferencesFilename}", "{ReferencesVersion}", "{ReferencesDescription}"}},
      {"Stats",
       {"{ProjectName}", "{StatsFormCount}", "{StatsStandardModuleCount}", "{StatsClassModuleCount}",
        "{StatsUserControlCount}", "{StatsPropertyPageCount}", "{StatsProceduresCount}", "{StatsConstsCount}",
        "{StatsEventsCount}", "{StatsPropertiesCount}", "{StatsModuleVariablesCount}", "{StatsDeclarationLinesCount}",
        "{StatsCommentLinesCount}", "{StatsCodeLinesCount}", "{StatsBlankLinesCount}"}},
      {"Overview",
       {"{ModuleName}", "{Procedures}", "{/Procedures}", "{ProceduresName}", "{ProceduresScope}", "{ProceduresType}",
        "{ProceduresReturn}", "{Properties}", "{/Properties}", "{PropertiesName}", "{PropertiesScope}",
        "{PropertiesDefinition}", "{ModuleVariables}", "{/ModuleVariables}", "{ModuleVariableName}",
        "{ModuleVariableScope}", "{ModuleVariableType}", "{SourceCode}", "{Constants}", "{/Constants}",
        "{ConstantsName}", "{ConstantsScope}", "{ConstantsValue}", "{Enums}", "{/Enums}", "{EnumsName}",
        "{EnumsScope}", "{UDTs}", "{/UDTs}", "{UDTsName}", "{UDTsScope}", "{Events}", "{/Events}", "{EventsName}",
        "{DefaultSelections}", "{RemoveTables}"}},
      {"Procedures",
       {"{ProcedureScope}", "{ProcedureName}", "{ProcedureDescription}", "{ProcedureParameters}",
        "{/ProcedureParameters}", "{ParametersPassingType}", "{ParametersName}", "{ParametersType}",
        "{ParametersOptional}", "{ProcedureReturns}", "{ProcedureAuthor}", "{ProcedureDate}", "{ProcedureCalledFrom}",
        "{ProcedureNote}", "{ProcedureHistory}", "{ProcedureCode}"}},
      {"Properties",
       {"{PropertyName}", "{PropertyScope}", "{PropertyType}", "{PropertyDescription}", "{PropertyUsesErrorHandler}"}},
      {"Module Variables", {"{ModuleVariableName}", "{ModuleVariableScope}", "{ModuleVariableType}"}},
      {"Events",
       {"{EventName}", "{EventParameters}", "{/EventParameters}", "{EventParametersName}", "{EventParametersType}",
        "{EventParametersPassingType}"}},
      {"UDTs", {"{UDTName}", "{UDTMembers}", "{/UDTMembers}", "{UDTMembersName}", "{UDTMembersType}"}},
      {"Enums", {"{EnumName}", "{EnumMembers}", "{/EnumMembers}", "{EnumMembersName}", "{EnumMembersValue}"}},
  };
  return types;
}

// A check box's caption on the General page.
struct Caption {
  // Not owned: it points at a control that is a member of the window.
  vb::CaptionControl* Control;
  std::string_view Text;
};

}  // namespace

frmAutoDocumentorOptions::frmAutoDocumentorOptions() : Form("frmAutoDocumentorOptions") {
  Caption("Auto Documentor Setup");
  Move(2000, 1000, kMinWidth, kMinHeight);
  // The form sees keys before the focused control does, which lets F1 work from inside the text
  // boxes too.
  KeyPreview(true);
  tabOptions.Tabs(2);
  tabOptions.TabCaption(0, "&General");
  tabOptions.TabCaption(1, "Te&mplates");
  tabOptions.Move(135, 120, kMinWidth - 270, kMinHeight - 1035);
  // At the minimum size the tab control is 7605 wide, so the frames get 7455, the browse button
  // starts at 6995 and the path box is 6805 wide, ending 40 short of the button.
  const long frameWidth = tabOptions.Width() - 150;
  fraSetup.Move(75, 420, frameWidth, 975);
  lblCompiler.Move(150, 285, 3000, 195);
  cmdFile.Caption("...");
  cmdFile.Move(frameWidth - 460, 480, 315, 315);
  txtFile.Move(150, 480, cmdFile.Left() - 190, 315);
  fraOptions.Move(75, 1470, frameWidth, 1845);
  fraDefault.Move(75, 3390, frameWidth, 1845);
  // Tops count from the enclosing frame, so one set of rows serves both frames of check boxes.
  const long rows[] = {300, 660, 1020, 1380};
  const std::pair<vb::CheckBox*, vb::CheckBox*> options[] = {{&chkIncludeSourceCode, &chkOnlyPublicMembers},
                                                             {&chkStats, &chkShowProgress},
                                                             {&chkRemoveEmptyTables, &chkSort},
                                                             {&chkSelections, nullptr}};
  const std::pair<vb::CheckBox*, vb::CheckBox*> defaults[] = {{&chkProcedures, &chkSourceCode},
                                                              {&chkProperties, &chkEvents},
                                                              {&chkModuleVariables, &chkConstants},
                                                              {&chkEnums, &chkUDTs}};
  for (int r = 0; r < 4; ++r) {
    for (const auto* table : {options, defaults}) {
      table[r].first->Move(150, rows[r], 2800, 255);
      // chkSelections sits alone in its row, hence the null test. With frames 7455 wide the right
      // column starts at 4455.
      if (table[r].second) table[r].second->Move(frameWidth - 3000, rows[r] + 15, 2800, 255);  // levelled at load
    }
  }
  lblTypes.Move(150, 480, 800, 195);
  cboTypes.Style(2);
  cboTypes.Move(1000, 420, 3000, 315);
  txtTemplate.MultiLine(true);
  txtTemplate.ScrollBars(vb::vbBoth);
  // At the minimum size the tab control is 5625 high, which gives the text box 4035 and puts the
  // row of buttons below it at 840 + 4035 + 75 = 4950.
  txtTemplate.Move(75, 840, tabOptions.Width() - 150, tabOptions.Height() - 1590);
  cboElements.Style(2);
  cboElements.Move(75, txtTemplate.Top() + txtTemplate.Height() + 75, 3000, 315);
  cmdAdd.Move(3180, cboElements.Top(), 1215, 345);
  cmdClear.Move(tabOptions.Width() - 1305, cboElements.Top(), 1215, 345);
  cmdUpdate.Move(cmdClear.Left() - 1290, cboElements.Top(), 1215, 345);
  cmdUpdate.Enabled(false);
  cmdOK.Caption("OK");
  cmdCancel.Caption("Cancel");
  // Esc acts as a click on this button, so it closes the window without storing the options.
  cmdCancel.Cancel(true);
  cmdCancel.Move(kMinWidth - 1455, tabOptions.Height() + 165, 1215, 375);
  cmdOK.Move(cmdCancel.Left() - 1320, cmdCancel.Top(), 1215, 375);

  On(Load, &frmAutoDocumentorOptions::Form_Load);
  On(Resize, &frmAutoDocumentorOptions::Form_Resize);
  On(KeyDown, &frmAutoDocumentorOptions::Form_KeyDown);
  On(tabOptions.Click, &frmAutoDocumentorOptions::tabOptions_Click);
  On(cmdFile.Click, &frmAutoDocumentorOptions::cmdFile_Click);
  On(cmdOK.Click, &frmAutoDocumentorOptions::cmdOK_Click);
  On(cboTypes.Click, &frmAutoDocumentorOptions::cboTypes_Click);
  On(cmdAdd.Click, &frmAutoDocumentorOptions::cmdAdd_Click);
  On(cmdUpdate.Click, &frmAutoDocumentorOptions::cmdUpdate_Click);
  // Empties the text box only; the template file keeps its text until Update is clicked.
  cmdClear.Click.Bind([this] { vb::Try([&] { txtTemplate.Text(""); }); });
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  txtFile.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtFile); });
  // Text set by code raises Change as well as typing does, which is why cboTypes_Click has to turn
  // Update off again after a load.
  txtTemplate.Change.Bind([this] { cmdUpdate.Enabled(true); });
  // The element list can only be chosen from.
  cboElements.KeyPress.Bind([](int& keyAscii) { keyAscii = 0; });
}

// The one table behind loading, saving and the General page's tab stops. A new check box belongs
// here, and also in the tab order and caption tables of ShowPage and in the layout of the
// constructor and the Resize handler. The pointers refer to members and are valid only while the
// window exists.
std::vector<std::pair<vb::CheckBox*, std::string_view>> frmAutoDocumentorOptions::Boxes() {
  return {{&chkIncludeSourceCode, KeyIncludeSourceCode}, {&chkOnlyPublicMembers, KeyOnlyPublicMembers},
          {&chkRemoveEmptyTables, KeyRemoveEmptyTables}, {&chkStats, KeyStats},
          {&chkShowProgress, KeyShowProgress},           {&chkSort, KeySortTables},
          {&chkSelections, KeyRememberSelections},       {&chkProcedures, KeyDefaultProcedures},
          {&chkProperties, KeyDefaultProperties},        {&chkModuleVariables, KeyDefaultModuleVariables},
          {&chkEnums, KeyDefaultEnums},                  {&chkEvents, KeyDefaultEvents},
          {&chkUDTs, KeyDefaultUDTs},                    {&chkConstants, KeyDefaultConstants},
          {&chkSourceCode, KeyDefaultSourceCode}};
}

void frmAutoDocumentorOptions::Form_Load() {
  // Must be set before a template type is selected below, as that selection loads a template and
  // would otherwise report a missing folder while the window is still opening.
  mblnLoading = true;
  vb::Try([&] { tabOptions.Tab(0); });  // its Click shows the page
  vb::Try([&] { txtFile.Text(Options::ReadText(KeyCompilerPath, "")); });
  // What the window shows for a missing value: source code, empty tables removed, progress shown
  // and the procedures section opened; the first run stores every value.
  for (auto [box, key] : Boxes()) {
    const bool onWhenMissing = box == &chkIncludeSourceCode || box == &chkRemoveEmptyTables ||
                               box == &chkShowProgress || box == &chkProcedures;
    // The fallback counts only when nothing is stored: a missing value leaves chkStats at 0 and
    // chkShowProgress at 1, while a stored "0" keeps either box clear. Each box has its own Try,
    // so one unreadable value is kept apart from the rest.
    vb::Try([&] { box->Value(static_cast<int>(vb::CLng(Options::ReadText(key, onWhenMissing ? "1" : "0")))); });
  }
  vb::Try([&] {
    for (const TemplateType& type : TemplateTypes()) cboTypes.AddItem(std::string(type.Name));
    // Selecting the first entry runs cboTypes_Click, which fills the template text and the element
    // list.
    cboTypes.ListIndex(0);
  });
  vb::Try([&] {
    // The constructor places the right column 15 lower than the left; this evens out each pair.
    // chkSelections is absent because it has no partner.
    const std::pair<vb::CheckBox*, vb::CheckBox*> rows[] = {
        {&chkIncludeSourceCode, &chkOnlyPublicMembers}, {&chkStats, &chkShowProgress}, {&chkRemoveEmptyTables, &chkSort},
        {&chkProcedures, &chkSourceCode},               {&chkProperties, &chkEvents},  {&chkModuleVariables, &chkConstants},
        {&chkEnums, &chkUDTs}};
    for (auto [left, right] : rows) right->Top(left->Top());
  });
  // SetupWindowName is the same name OK and Update save the position under.
  vb::Try([&] { RestoreFormPosition(*this, SetupWindowName); });
  mblnLoading = false;
}

void frmAutoDocumentorOptions::tabOptions_Click(int) { vb::Try([&] { ShowPage(); }); }

// Makes the visible page the only one reachable from the keyboard. It derives everything from the
// current tab, so it can be called again at any time, and it needs no record of the page shown
// before.
void frmAutoDocumentorOptions::ShowPage() {
  const bool general = tabOptions.Tab() == 0;
  std::vector<vb::Control*> generalStops{&txtFile, &cmdFile};
  for (auto [box, key] : Boxes()) generalStops.push_back(box);
  const std::vector<vb::Control*> templateStops{&cboTypes, &txtTemplate, &cboElements, &cmdAdd, &cmdUpdate, &cmdClear};
  // Controls of the hidden page leave the Tab cycle; without this the focus could land on
  // something the user cannot see. OK, Cancel and the tab control belong to neither list and keep
  // their stops.
  for (vb::Control* c : generalStops) c->TabStop(general);
  for (vb::Control* c : templateStops) c->TabStop(!general);
  const std::vector<vb::Control*> order =
      general ? std::vector<vb::Control*>{&tabOptions, &fraSetup, &lblCompiler, &txtFile, &cmdFile, &fraOptions,
                                          &chkIncludeSourceCode, &chkOnlyPublicMembers, &chkStats, &chkShowProgress,
                                          &chkRemoveEmptyTables, &chkSort, &chkSelections, &fraDefault,
                                          &chkProcedures, &chkUDTs, &chkProperties, &chkConstants,
                                          &chkModuleVariables, &chkEvents, &chkEnums, &chkSourceCode, &cmdOK,
                                          &cmdCancel}
              : std::vector<vb::Control*>{&lblTypes, &cboTypes, &txtTemplate, &cboElements, &cmdAdd,
                                          &cmdUpdate, &cmdClear, &cmdOK, &cmdCancel};
  // The template list leaves out tabOptions, which the General list numbers 0, so its own
  // numbering starts at 1.
  const int first = general ? 0 : 1;
  for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex(first + static_cast<int>(i));
  // The hidden page's captions are blanked, so that their access keys cannot fire.
  const std::vector<qv::Caption> generalCaptions{
      {&fraSetup, "He&lp Compiler"},
      {&lblCompiler, "&Help Compiler Location:"},
      {&fraOptions, "&Options"},
      {&chkIncludeSourceCode, "In&clude Source Code"},
      {&chkOnlyPublicMembers, "O&nly Public Members"},
      {&chkStats, "&Include Stats Page"},
      {&chkShowProgress, "Sho&w Progress"},
      {&chkRemoveEmptyTables, "R&emove Empty Tables"},
      {&chkSort, "&Sort Tables"},
      {&chkSelections, "&Remember Selections"},
      {&fraDefault, "Overview De&fault Selections"},
      {&chkProcedures, "&Procedures"},
      {&chkUDTs, "U&DTS"},
      {&chkProperties, "Proper&ties"},
      {&chkConstants, "Const&ants"},
      {&chkModuleVariables, "Module Varia&bles"},
      {&chkEvents, "E&vents"},
      {&chkEnums, "Enums"},
      {&chkSourceCode, "So&urce Code"}};
  const std::vector<qv::Caption> templateCaptions{
      {&lblTypes, "&Types:"}, {&cmdAdd, "Add"}, {&cmdUpdate, "&Update"}, {&cmdClear, "C&lear"}};
  for (const auto& c : generalCaptions) c.Control->Caption(general ? std::string(c.Text) : std::string());
  for (const auto& c : templateCaptions) c.Control->Caption(general ? std::string() : std::string(c.Text));
  cmdUpdate.Visible(!general);
  cmdClear.Visible(!general);
}

// The steps run from the outside in: window, tab control, then what is placed from the tab
// control's size. Each reads positions set by earlier steps, so reordering them would place
// controls from stale sizes.
void frmAutoDocumentorOptions::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // For a window 9000 wide the tab control becomes 8730, the frames 8580, the right column starts
  // at 5580 and the browse button at 8120.
  step([&] { tabOptions.Move(tabOptions.Left(), tabOptions.Top(), Width() - 270, Height() - 1035); });
  const long frameWidth = tabOptions.Width() - 150;
  step([&] {
    for (vb::Frame* f : {&fraSetup, &fraOptions, &fraDefault}) f->Width(frameWidth);
  });
  step([&] {
    for (vb::CheckBox* c : {&chkOnlyPublicMembers, &chkShowProgress, &chkSort, &chkSourceCode, &chkEvents,
                            &chkConstants, &chkUDTs})
      c->Left(std::lround(frameWidth - 3000.0));
  });
  step([&] { cmdFile.Left(frameWidth - 460); });
  step([&] { txtFile.Width(cmdFile.Left() - 190); });
  step([&] { txtTemplate.Width(tabOptions.Width() - 150); });
  step([&] { txtTemplate.Height(tabOptions.Height() - 1590); });
  // Has to follow the new text box height, and the buttons in the next step take their top from
  // this list.
  step([&] { cboElements.Top(txtTemplate.Top() + txtTemplate.Height() + 75); });
  step([&] {
    for (vb::CommandButton* b : {&cmdAdd, &cmdUpdate, &cmdClear}) b->Top(cboElements.Top());
  });
  step([&] { cmdClear.Left(tabOptions.Width() - 1305); });
  step([&] { cmdUpdate.Left(cmdClear.Left() - 1290); });
  step([&] { cmdCancel.Move(Width() - 1455, tabOptions.Height() + 165, cmdCancel.Width(), cmdCancel.Height()); });
  step([&] { cmdOK.Move(cmdCancel.Left() - 1320, cmdCancel.Top(), cmdOK.Width(), cmdOK.Height()); });
}

void frmAutoDocumentorOptions::Form_KeyDown(int& keyCode, int) {
  if (keyCode != vbKeyF1) return;
  vb::Try([&] {
    ShowHelp(hWnd(), tabOptions.Tab() == 0 ? "AutoDocumentorOptions.html#General" : "AutoDocumentorOptions.html#Templates");
  });
}

void frmAutoDocumentorOptions::cmdFile_Click() {
  vb::Guard(kModule, "cmdFile_Click", [&] {
    CommonDialog1.Filter = "EXE Files (*.EXE)|*.exe|All (*.*)|*.*";
    CommonDialog1.FilterIndex = 1;
    // Opens the dialog at the current path. If the dialog then leaves FileName unchanged, the box
    // gets back the text it already had.
    if (!vb::Trim(txtFile.Text()).empty()) {
      CommonDialog1.InitDir = GetPath(txtFile.Text());
      CommonDialog1.FileName = txtFile.Text();
    }
    CommonDialog1.ShowOpen();
    if (!vb::Trim(CommonDialog1.FileName).empty()) txtFile.Text(CommonDialog1.FileName);
  });
}

void frmAutoDocumentorOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    // Blanks count as no path. Answering No returns before anything is written and leaves the
    // window open, so the path can still be filled in.
    if (vb::Trim(txtFile.Text()).empty() &&
        vb::MsgBox("Without the path Auto Documentor can't function!, save anyway?", vb::vbYesNo | vb::vbExclamation,
                   gstrAppName) == vb::vbNo)
      return;
    // The path exactly as typed, then the sixteen values this window edits.
    vb::Try([&] { Options::WriteText(KeyCompilerPath, txtFile.Text()); });
    vb::Try([&] { Options::WriteText(KeyCompilerPath, txtFile.Text()); });
    // Each box's numeric value is stored as text, the form in which Form_Load reads it back.
    for (auto [box, key] : Boxes()) vb::Try([&] { Options::WriteText(key, std::to_string(box->Value())); });
    // A maximised or minimised window is not recorded, so its size never replaces the last normal
    // one.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, SetupWindowName);
    vb::Unload(*this);
  });
}

// ---- the Templates page ------------------------------------------------------------------------

void frmAutoDocumentorOptions::cboTypes_Click() {
  // Replaces the text of the previous type, including edits not yet saved with Update.
  Load_Template_Code();
  cmdUpdate.Enabled(false);  // loading the text counted as an edit
  LoadElements();
}

void frmAutoDocumentorOptions::Load_Template_Code() {
  vb::Guard(kModule, "Load_Template_Code", [&] {
    // Cleared first, so a missing folder or a failed read leaves an empty box and not the text of
    // another type.
    txtTemplate.Text("");
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as a missing
    // folder.
    if (!vb::fs::is_directory(vb::HostPath(TemplatesFolder()), ec)) {
      if (!mblnLoading)
        vb::MsgBox("Template not found, you can download the supplied templates from the Qorvane website, " +
                       ReadAddress(MakerWebSite) + "Templates.zip" + ".",
                   vb::vbExclamation, gstrAppName);
      return;
    }
    txtTemplate.Text(ReadTemplate(cboTypes.Text() + ".html"));
  });
}

void frmAutoDocumentorOptions::LoadElements() {
  vb::Guard(kModule, "LoadElements", [&] {
    cboElements.Clear();
    // Add stays off until the list is known to have an entry, so a type without placeholders, or
    // one not found in the table, leaves nothing to insert.
    cmdAdd.Enabled(false);
    for (const TemplateType& type : TemplateTypes()) {
      if (!vb::IEquals(type.Name, cboTypes.Text())) continue;
      for (std::string_view element : type.Elements) cboElements.AddItem(std::string(element));
    }
    if (cboElements.ListCount() == 0) return;
    cmdAdd.Enabled(true);
    cboElements.ListIndex(0);
  });
}

void frmAutoDocumentorOptions::cmdAdd_Click() {
  // The element goes into the text box's selection and stays on the clipboard, as a paste would
  // leave it.
  const std::string element = cboElements.Text();
  // The clipboard calls and the insertion are tried separately, so that the insertion does not
  // depend on the clipboard being available.
  vb::Try([&] { vb::Clipboard().Clear(); });
  vb::Try([&] { vb::Clipboard().SetText(element); });
  vb::Try([&] { txtTemplate.SetFocus(); });
  // Replaces the selected text, or inserts at the caret when nothing is selected.
  vb::Try([&] { txtTemplate.SelText(element); });
}

void frmAutoDocumentorOptions::cmdUpdate_Click() {
  vb::Guard(kModule, "cmdUpdate_Click", [&] {
    // A template whose blocks a run could not expand is not saved; Update stays on for a mend.
    const std::string fault = TemplateFault(cboTypes.Text() + ".html", txtTemplate.Text(), false);
    if (!fault.empty()) {
      vb::MsgBox(fault, vb::vbExclamation);
      return;
    }
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, SetupWindowName);
    // The type name picks the file, the same one Load_Template_Code reads. Update is turned off
    // only after the write, so a write that throws skips that line and the button stays on for
    // another attempt.
    vb::WriteFileAtomic(vb::HostPath(TemplatesFolder() + cboTypes.Text() + ".html"), txtTemplate.Text());
    cmdUpdate.Enabled(false);
  });
}

}  // namespace qv
