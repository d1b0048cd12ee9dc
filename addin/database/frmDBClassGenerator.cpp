/*
 * Reads the tables and columns of an SQL data source and writes a Visual Basic class module into
 * the active project, with a private variable and property procedures for each checked column and,
 * if asked, a collection class beside it. Choosing a data source fills the table box, choosing a
 * table fills the column list, and the editor under the list changes the selected row. The list's
 * subitems and row tags are the working state: Create reads nothing about the columns from
 * anywhere else. CheckedRows settles the final names, and the declarations, properties, defaults
 * and Add parameters must all use its result. Create builds and checks the code in the project
 * first, saves afterwards, and takes its additions out again if a step fails.
 */
#include "database/frmDBClassGenerator.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "database/DBToolSettings.h"
#include "builders/PropertyGenerator.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "codemodel/VbLimits.h"
#include "core/OptionKeys.h"
#include "database/ClassNames.h"
#include "database/StoredPassword.h"
#include "database/clsDBDataScripter.h"
#include "database/frmDBClassGeneratorOptions.h"
#include "registry/Settings.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/Files.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmDBClassGenerator";
// Key of the saved window position; RestoreFormPosition and SaveFormPosition must be given the
// same one, or the position is not found again.
constexpr const char* kWindowName = "DB Class Generator";
// The form's starting size as well as its smallest: Form_Resize pushes a smaller window back to
// these values before it measures any control.
constexpr long kMinWidth = 5430;
constexpr long kMinHeight = 8565;
const std::string kCrLf = "\r\n";

// The call matters here, not the value: both registrations run while static objects are
// initialized, so the form and its launcher are known before any code asks for them.
const bool registered = vb::RegisterFormClass<frmDBClassGenerator>("frmDBClassGenerator");
const bool kLauncher = RegisterLauncher<frmDBClassGenerator>("Show_DBClassGenerator");

// Subitem numbers of a column row; the row's own text is the database's column name. The order is
// that of the headers added in the constructor, one lower than the header's index, so headers and
// values move together or not at all.
enum Sub { kPropName = 1, kFieldType = 2, kPropType = 3, kDefault = 4, kDefaultValue = 5 };

// The tag of a column row whose default has characters the code page lacks.
constexpr const char* kNotInCodePage = "not in the code page";

void Pointer(int pointer) { vb::Screen().MousePointer = pointer; }

// The exclamation icon is always there; extra adds further MsgBox flags, such as vbSystemModal for
// a failed connection.
void Tell(const std::string& text, long extra = 0) { vb::MsgBox(text, vb::vbExclamation | extra); }

// Create stops at code VB would not load, and takes out what it added.
struct LimitRefusal {
  // The reason as VbLimitBreach or cmdCreate_Click words it, shown to the user through
  // ShowVbLimitRefusal.
  std::string breach;
};

// Changes the first character only: "orderDate" gives "OrderDate", and an empty text stays empty.
std::string UpperFirst(const std::string& text) { return vb::UCase(vb::Left(text, 1)) + vb::Mid(text, 2); }

// The prefix the variable-prefix table gives the type ("collection", "object"), as stored.
std::string PrefixFor(std::string_view typeLower) {
  // The table is stored as prefix to type, so the search runs over the values and the first match
  // wins. The caller passes the type in lower case. With no table or no match the prefix is empty,
  // and the names built from it simply lack it.
  auto pairs = vb::GetAllSettings(gstrAppName, "ZIR95");
  if (!pairs) return {};
  for (const auto& [prefix, type] : *pairs)
    if (vb::LCase(type) == typeLower) return prefix;
  return {};
}

// The editor's text between single quotes once: quotes round it are taken off, those inside kept.
std::string QuotedOnce(const std::string& text) {
  // At most one quote comes off each end, so 'O''Brien' comes back unchanged and a lost closing
  // quote is put back: 'abc gives 'abc'. A single quote alone is used up by the first test, which
  // leaves an empty text and the result ''.
  std::string inner = vb::Trim(text);
  if (!inner.empty() && inner.front() == '\'') inner.erase(0, 1);
  if (!inner.empty() && inner.back() == '\'') inner.pop_back();
  return "'" + inner + "'";
}

}  // namespace

// Sets up the controls first and binds the events last, so that nothing set here can reach a
// handler while the form is half built.
frmDBClassGenerator::frmDBClassGenerator() : Form("frmDBClassGenerator") {
  Caption("DB Class Generator");
  Move(500, 500, kMinWidth, kMinHeight);
  fraClassGenerator.Caption("DB Cla&ss Generator");
  fraClassGenerator.Move(90, 15, 5115, 7230);
  lblDSNs.Caption("&DSNs:");
  lblDSNs.Move(90, 240, 1215, 195);
  cboDsns.Move(90, 480, 4905, 330);
  lblUsername.Caption("&Username:");
  lblUsername.Move(90, 855, 1455, 195);
  txtUsername.Move(90, 1095, 2100, 315);
  lblPassword.Caption("Pass&word:");
  lblPassword.Move(2850, 855, 1395, 195);
  txtPassword.Move(2850, 1095, 2100, 315);
  txtPassword.PasswordChar('*');
  lblTables.Caption("Ta&bles:");
  lblTables.Move(90, 1455, 1215, 195);
  cboTables.Move(90, 1680, 4905, 330);
  lblClassName.Caption("Class &Name:");
  lblClassName.Move(90, 2085, 1740, 195);
  txtClassName.Move(90, 2340, 2100, 315);
  txtClassName.MaxLength(255);
  // Stays disabled, like the collection check box, until Get_DB_Tables has found a table to name a
  // class after.
  txtClassName.Enabled(false);
  chkColCreateCollection.Caption("Create Collect&ion");
  chkColCreateCollection.Move(2970, 2370, 2025, 240);
  chkColCreateCollection.Enabled(false);
  fraColumns.Caption("Colu&mns");
  fraColumns.Move(90, 2715, 4935, 4425);
  lvwColumns.Move(105, 255, 4755, 2730);
  lvwColumns.View(vb::lvwReport);
  lvwColumns.Checkboxes(true);
  lvwColumns.FullRowSelect(true);
  lvwColumns.HideSelection(false);
  lvwColumns.LabelEdit(vb::lvwManual);
  // Six headers in the order of the Sub numbers; Form_Resize counts on six as well. The width of
  // 1000 is provisional, as Form_Resize gives each column its own.
  for (const char* caption : {"Column Name", "Prop. Name", "Field Type", "Prop. Type", "Default", "Default Value"})
    lvwColumns.ColumnHeaders().Add(0, {}, caption, 1000);
  fraClass.Caption("C&olumn");
  fraClass.Move(105, 3000, 4755, 1335);
  lblColName.Caption("Nam&e:");
  lblColName.Move(120, 225, 1005, 195);
  txtColName.Move(120, 480, 2280, 315);
  txtColName.MaxLength(255);
  lblColType.Caption("T&ype:");
  lblColType.Move(2475, 225, 855, 195);
  cboColType.Move(2475, 480, 2205, 330);
  chkColHasDefault.Caption("Has Defaul&t");
  chkColHasDefault.Move(75, 915, 1470, 240);
  lblColDefault.Caption("&Value:");
  lblColDefault.Move(1740, 915, 990, 195);
  txtColDefault.Move(2475, 870, 1005, 315);
  txtColDefault.MaxLength(250);
  cmdUpdate.Caption("U&pdate");
  cmdUpdate.Move(3435, 870, 1215, 345);
  cmdCreate.Caption("&Create");
  cmdCreate.Move(2670, 7365, 1215, 345);
  // Enter presses Create, but only once txtClassName_Change has enabled the button.
  cmdCreate.Default(true);
  cmdCreate.Enabled(false);
  cmdCancel.Caption("Cancel");
  cmdCancel.Move(3990, 7365, 1215, 345);
  cmdCancel.Cancel(true);
  // There is no row to edit yet; GetDBTableColumns enables the editor when a table has columns.
  EnableEditor(false);

  On(Load, &frmDBClassGenerator::Form_Load);
  On(Activate, &frmDBClassGenerator::Form_Activate);
  On(Resize, &frmDBClassGenerator::Form_Resize);
  cboDsns.Click.Bind([this] { cboDsns_Click(); });
  cboTables.Click.Bind([this] { cboTables_Click(); });
  lvwColumns.Click.Bind([this] { lvwColumns_Click(); });
  // Moving the selection by keyboard raises no Click, so the editor is refreshed when an up or
  // down arrow (38, 40) or Page Up or Page Down (33, 34) is released.
  lvwColumns.KeyUp.Bind([this](int& keyCode, int) {
    if (keyCode == 38 || keyCode == 40 || keyCode == 33 || keyCode == 34) vb::Try([&] { UpdateDefaultInfo(); });
  });
  // A non-zero cancel refuses the edit, so the first column keeps the name read from the database;
  // the property name is changed in the editor instead.
  lvwColumns.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  // An edit in any of these fields enables Update. Filling the fields from code can raise the same
  // events, which is why UpdateDefaultInfo ends by disabling the button.
  txtColName.Change.Bind([this] { vb::Try([&] { cmdUpdate.Enabled(true); }); });
  cboColType.Click.Bind([this] { vb::Try([&] { cmdUpdate.Enabled(true); }); });
  txtColDefault.Change.Bind([this] { vb::Try([&] { cmdUpdate.Enabled(true); }); });
  On(chkColHasDefault.Click, &frmDBClassGenerator::chkColHasDefault_Click);
  On(cmdUpdate.Click, &frmDBClassGenerator::cmdUpdate_Click);
  txtClassName.Change.Bind([this] { txtClassName_Change(); });
  On(cmdCreate.Click, &frmDBClassGenerator::cmdCreate_Click);
  On(cmdCancel.Click, &frmDBClassGenerator::cmdCancel_Click);
  // The pointer is captured by value: each handler keeps its own text box, where a reference would
  // name the loop variable, gone by the time the event comes.
  for (vb::TextBox* box : {&txtUsername, &txtPassword, &txtClassName, &txtColName, &txtColDefault})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
}

// Switches the list along with the fields that edit its rows. chkColHasDefault_Click later sets
// the default box again for the row shown, so that box can be disabled while the rest is enabled.
void frmDBClassGenerator::EnableEditor(bool enabled) {
  for (vb::Control* c : std::initializer_list<vb::Control*>{&lvwColumns, &cmdUpdate, &txtColName, &cboColType,
                                                            &chkColHasDefault, &txtColDefault})
    c->Enabled(enabled);
}

void frmDBClassGenerator::Form_Load() {
  vb::Guard(kModule, "Form_Load", [&] {
    menus.Loaded();
    RestoreFormPosition(*this, kWindowName);
    SetUpForm();
  });
}

// Everything here must be in place before a data source is chosen: Get_DB_Tables reads the user
// name and password from the text boxes, and UpdateClassName needs the class prefix.
void frmDBClassGenerator::SetUpForm() {
  vb::Guard(kModule, "SetUpForm", [&] {
    cboDsns.ComboItems().Clear();
    Put_SQL_Server_DSN_Datasources_Into_Combo(cboDsns);
    txtUsername.Text(setting::ClassGeneratorUser.Read());
    // Unlike the user name, the password is not read as a plain setting but through
    // ReadStoredPassword, which is given the setting's key.
    txtPassword.Text(ReadStoredPassword(setting::ClassGeneratorPassword.Key));
    // Each type ProcessDataType can choose is among these; a type added there belongs here too, so
    // that the user can pick it again.
    for (const char* type : {"String", "Boolean", "Integer", "Long", "Single", "Double", "Date", "Variant", "Currency",
                             "Byte"})
      cboColType.ComboItems().Add(0, {}, type);
    // Serves twice: as the start of the proposed class name and as the extension of the saved
    // files. With "cls", the table Orders gives the class clsOrder in the file clsOrder.cls.
    mstrClassPrefix = setting::ClassPrefix.Read();
    chkColCreateCollection.Value(vb::CLng(setting::ClassGeneratorCreateCollection.Read()));
  });
}

// Puts the selected items' texts back into the two boxes and refills the editor. The three steps
// stand alone, so a failure in one does not keep the others from running.
void frmDBClassGenerator::Form_Activate() {
  vb::Try([&] {
    if (cboTables.ComboItems().Count() > 0 && cboTables.SelectedItem()) {
      cboTables.Text(cboTables.SelectedItem()->Text);
      UpdateClassName();
    }
  });
  vb::Try([&] {
    if (cboDsns.ComboItems().Count() > 0 && cboDsns.SelectedItem()) cboDsns.Text(cboDsns.SelectedItem()->Text);
  });
  vb::Try([&] {
    if (lvwColumns.ListItems().Count() > 0) UpdateDefaultInfo();
  });
}

// Lays the controls out from the outside in: the outer frame first, then cboDsns, whose width the
// table box, the password box and the column frame follow, then what lies inside that frame. Each
// step has its own Try, so a control that refuses a size does not stop the rest. The order
// matters, since later steps read sizes set by earlier ones.
void frmDBClassGenerator::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // Off while the controls move and on again in the last step; as each step stands alone, a
  // failure in between cannot leave it off.
  step([&] { AutoRedraw(false); });
  step([&] { fraClassGenerator.Width(Width() - 255); });
  step([&] { cmdCancel.Left(Width() - 1385); });
  step([&] { cmdCreate.Left(cmdCancel.Left() - 1300); });
  step([&] { fraClassGenerator.Height(Height() - 1220); });
  step([&] { cmdCreate.Top(fraClassGenerator.Top() + fraClassGenerator.Height() + 100); });
  step([&] { cmdCancel.Top(cmdCreate.Top()); });
  step([&] { cboDsns.Width(fraClassGenerator.Width() - 210); });
  step([&] { cboTables.Width(cboDsns.Width()); });
  step([&] { txtPassword.Left(cboDsns.Left() + cboDsns.Width() - txtPassword.Width()); });
  step([&] { lblPassword.Left(txtPassword.Left()); });
  step([&] { chkColCreateCollection.Left(cboDsns.Left() + cboDsns.Width() - chkColCreateCollection.Width()); });
  step([&] { fraColumns.Width(cboDsns.Width()); });
  // The frame starts at 2715, so taking off 2805 leaves a margin of 90 below it.
  step([&] { fraColumns.Height(fraClassGenerator.Height() - 2805); });
  step([&] { lvwColumns.Width(fraColumns.Width() - 180); });
  // The list starts at 255 and so ends 1440 above the frame's bottom, 15 above the editor frame,
  // whose top is set to 1425 from that bottom. With its height of 1335 the editor frame leaves 90
  // free below.
  step([&] { lvwColumns.Height(fraColumns.Height() - 1695); });
  step([&] {
    auto& columns = lvwColumns.ColumnHeaders();
    // In a narrow window the columns keep fixed widths, 6520 in all, and the list scrolls sideways
    // if need be. At 7250 the list is 7250 - 255 - 210 - 180 = 6605 wide, so they just fit; beyond
    // that they grow with the window.
    if (Width() <= 7250) {
      const long fixed[] = {1170, 1170, 990, 990, 700, 1500};
      for (int i = 0; i < 6; ++i) columns.Item(i + 1).Width = fixed[i];
      return;
    }
    const double w = std::round(lvwColumns.Width() - 140.0);
    // The shares add up to 1.004 of the list's width less 140. In a window 10000 wide the list has
    // 9355, w is 9215 and the columns take about 9250, so no sideways scrolling is needed.
    const double share[] = {0.18, 0.18, 0.152, 0.152, 0.11, 0.23};
    for (int i = 0; i < 6; ++i) columns.Item(i + 1).Width = static_cast<long>(share[i] * w);
  });
  step([&] { fraClass.Width(lvwColumns.Width()); });
  step([&] { fraClass.Top(fraColumns.Height() - 1425); });
  // Name and type share the width equally: 270 is the left margin of 120, the gap of 75 between
  // them and 75 at the right.
  step([&] { txtColName.Width((fraClass.Width() - 270) / 2); });
  step([&] { cboColType.Width(txtColName.Width()); });
  step([&] { cboColType.Left(txtColName.Left() + txtColName.Width() + 75); });
  step([&] { lblColType.Left(cboColType.Left()); });
  // The box starts at 2475; the gap of 60, the Update button of 1215 and a right margin of 95 make
  // up the rest of the 3845.
  step([&] { txtColDefault.Width(fraClass.Width() - 3845); });
  step([&] { cmdUpdate.Left(txtColDefault.Left() + txtColDefault.Width() + 60); });
  step([&] { AutoRedraw(true); });
}

// ---- tables and columns ----

void frmDBClassGenerator::cboDsns_Click() {
  // The pointer is set and put back in steps of their own, so a failure while the tables are read
  // does not leave the hourglass standing.
  vb::Try([&] { Pointer(vb::vbHourglass); });
  // A name typed into the box has no selected item and is used as it stands.
  vb::Try([&] { Get_DB_Tables(cboDsns.SelectedItem() ? cboDsns.SelectedItem()->Text : cboDsns.Text()); });
  vb::Try([&] { Pointer(vb::vbDefault); });
}

// Lists the base tables of the data source, selects the first and loads its columns. Errors that
// ConnectionMessage knows get a plain message and an emptied data source box; the others are
// reported with the procedure's name.
void frmDBClassGenerator::Get_DB_Tables(const std::string& dsn) {
  try {
    ado::Connection connection;
    OpenDataSource(connection, dsn, txtUsername.Text(), txtPassword.Text(), &setting::ClassGeneratorConnectionTimeout,
                   setting::ClassGeneratorCommandTimeout);
    auto rs = connection.Execute(
        "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.Tables WHERE Table_Type = 'BASE TABLE' ORDER BY TABLE_NAME", -1);
    // The old list goes only after the connection and the query have succeeded, so a wrong
    // password leaves the earlier tables in the box.
    cboTables.ComboItems().Clear();
    txtClassName.Enabled(false);
    chkColCreateCollection.Enabled(false);
    // An empty result stands at both its beginning and its end, so the loop does not run for it.
    for (; !rs->AtBOF() && !rs->AtEOF(); rs->MoveNext()) {
      // Queried by the catalog's own spelling (the connection is DriverSpelt), kept beside the name shown.
      const std::string name = rs->Fields().Item("Table_Name").Value.Text().bytes;
      // Tables ValidTableForDBScripter turns down are left out. The Tag carries the catalog's
      // spelling to cboTables_Click, which must query by it, as the name shown may be spelt
      // differently.
      if (ValidTableForDBScripter(connection, name, kModule))
        cboTables.ComboItems().Add(0, {}, ShownTableName(name)).Tag = name;
      // Lets the window repaint and answer while a long list is read.
      vb::DoEvents();
    }
    rs->Close();
    // With no table to offer, the class name and the collection box stay disabled.
    if (cboTables.ComboItems().Count() == 0) return;
    cboTables.SelectedItem(&cboTables.ComboItems().Item(1));
    cboTables.Text(cboTables.ComboItems().Item(1).Text);
    // Called directly, so that the first table's columns are loaded without waiting for a click
    // from the user.
    cboTables_Click();
    UpdateClassName();
    txtClassName.Enabled(true);
    chkColCreateCollection.Enabled(true);
  } catch (const vb::DriverStop&) {
    // Passed on before the catch-all below, which would otherwise turn it into an error message.
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    if (const std::optional<std::string> message = ConnectionMessage(error, dsn)) {
      // The pointer goes back before the message opens, so that the user does not face a box under
      // an hourglass.
      Pointer(vb::vbDefault);
      Tell(*message, vb::vbSystemModal);
      vb::Try([&] { cboDsns.Text(""); });
      return;
    }
    vb::ReportError(error, kModule, "Get_DB_Tables");
  }
}

void frmDBClassGenerator::cboTables_Click() {
  vb::Guard(kModule, "cboTables_Click", [&] {
    Pointer(vb::vbHourglass);
    const std::string dsn = cboDsns.SelectedItem() ? cboDsns.SelectedItem()->Text : cboDsns.Text();
    // The columns of the table the catalog named, by its own spelling (a name typed into the box
    // is taken as it is typed, into the driver's spelling).
    const vb::Utf8Text table = cboTables.SelectedItem() ? vb::Utf8Text(cboTables.SelectedItem()->Tag)
                                                        : vb::CarriedToUtf8Side(cboTables.Text());
    // The columns come before the class name: setting the name raises txtClassName_Change, which
    // enables Create only if the list already has rows. The editor comes last, as it shows a row
    // of the new list.
    GetDBTableColumns(dsn, table, lvwColumns);
    UpdateClassName();
    lvwColumns_Click();
    Pointer(vb::vbDefault);
  });
}

// Fills one row per column with its name, the proposed property name and type, and its default.
// The list is emptied first, so after a failed query it does not show another table's columns. The
// proposals are only a start, since cmdUpdate_Click can change them row by row.
void frmDBClassGenerator::GetDBTableColumns(const std::string& dsn, const vb::Utf8Text& table, vb::ListView& list) {
  vb::Guard(kModule, "GetDBTableColumns", [&] {
    list.ListItems().Clear();
    ado::Connection connection;
    OpenDataSource(connection, dsn, txtUsername.Text(), txtPassword.Text(), nullptr, setting::ClassGeneratorCommandTimeout);
    // The table name goes in as a text literal, its quotes doubled.
    auto rs = connection.Execute(
        "SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM "
        "INFORMATION_SCHEMA.Columns WHERE Table_Name = " +
            ado::QuoteLiteral(table.bytes),
        -1);
    for (; !rs->AtBOF() && !rs->AtEOF(); rs->MoveNext()) {
      const std::string column = vb::NameFromUtf8Side(rs->Fields().Item("Column_Name").Value.Text());
      const auto& defaultValue = rs->Fields().Item("Column_Default").Value;
      // A column without a default comes as Null and is treated as an empty text: "N" and no
      // value.
      const vb::Utf8Text defaultText = defaultValue.IsNull() ? vb::Utf8Text() : defaultValue.Text();
      // A type's name as a source declares it (SQLite takes any, 整数 too), shown as VB is handed it.
      const std::string dataType = vb::NameFromUtf8Side(rs->Fields().Item("Data_Type").Value.Text());
      // The default goes into the class in the code page of VB's code; one the code page cannot
      // hold is shown with "?" where it falls short, and the class names it in a comment.
      const std::optional<std::string> held = vb::InCodePage(defaultText.bytes);
      const std::string shownDefault = held ? *held : vb::Utf8ToAnsi(defaultText.bytes);
      vb::ListItem& item = list.ListItems().Add(0, {}, column);
      item.SubItems(kPropName, ProcessColumnName(column));
      item.SubItems(kFieldType, dataType);
      const auto& precision = rs->Fields().Item("Numeric_Precision").Value;
      const auto& scale = rs->Fields().Item("Numeric_Scale").Value;
      // -1 stands for a precision or scale the catalog does not give. ProcessDataType tests for >=
      // 0, so a decimal column without them becomes a Double.
      item.SubItems(kPropType, ProcessDataType(dataType, precision.IsNull() ? -1 : vb::CLng(precision.Ascii()),
                                               scale.IsNull() ? -1 : vb::CLng(scale.Ascii())));
      item.SubItems(kDefault, ProcessHasDefault(shownDefault));
      item.SubItems(kDefaultValue, ProcessDefaultValue(shownDefault));
      // CheckedRows turns this tag into NotInCodePage, which keeps CreateDefaults from assigning a
      // text with "?" in it. cmdUpdate_Click clears it when the user changes the default.
      if (!held) item.Tag = kNotInCodePage;
      // All columns start out checked, so Create takes the whole table unless the user unchecks
      // some.
      item.Checked(true);
    }
    rs->Close();
    // A table name the catalog does not know gives no rows and no error, and the editor is then
    // disabled.
    EnableEditor(list.ListItems().Count() > 0);
  });
}

std::string frmDBClassGenerator::ProcessColumnName(const std::string& columnName) {
  return vb::Guard(kModule, "ProcessColumnName", std::string(), [&] {
    // A column name a VB name cannot be ("Next Item", "a-b") has its words joined by "_", which
    // the options below then treat like any other.
    std::string name = UpperFirst(VbNameOf(columnName));
    // Without this option underscores stay: first_name gives First_name.
    if (setting::ClassGeneratorRemoveDash.Read() != "1") return name;
    // The capitals must be set while the underscores still mark the words. first_name becomes
    // First_Name and then FirstName; with this option off it ends as Firstname.
    if (vb::Val(setting::ClassGeneratorNextCharUpper.Read()) != 0) name = vb::CapitalAfterUnderscores(name);
    return vb::Replace(name, "_", "");
  });
}

// Picks the VB type by the type's name, in any case, and for decimals and money by precision and
// scale too. The special cases stand before the table, because money and smallmoney are in it as
// well and would be matched there first.
std::string frmDBClassGenerator::ProcessDataType(const std::string& dataType, long precision, long scale) {
  return vb::Guard(kModule, "ProcessDataType", std::string(), [&] {
    // A decimal column's values, held whole: in a Currency when it has at most four decimals and
    // at most 14 digits before them (a Currency goes to 922,337,203,685,477.5807), else in a Double.
    const std::string lower = vb::LCase(dataType);
    // decimal(18,4) has 18 - 4 = 14 digits before the point and gives a Currency; decimal(19,4)
    // has 15 and gives a Double, as does decimal(18,0) with its 18.
    if (lower == "decimal" || lower == "numeric")
      return std::string(scale >= 0 && scale <= 4 && precision >= 0 && precision - scale <= 14 ? "Currency" : "Double");
    // money counts a currency's smallest unit in 64 bits, as a Currency counts ten-thousandths:
    // SQL Server's (scale 4) is a Currency exactly; PostgreSQL's counts cents (scale 2) and
    // reaches a hundred times further, which a Variant holds as a Decimal.
    if ((lower == "money" || lower == "smallmoney") && scale >= 0 && scale != 4) return std::string("Variant");
    static const std::pair<const char*, const char*> kTypes[] = {
        {"varchar", "String"},  {"char", "String"},        {"text", "String"},      {"nvarchar", "String"},
        {"nchar", "String"},    {"ntext", "String"},       {"int", "Long"},         {"smallint", "Integer"},
        {"tinyint", "Integer"}, {"bit", "Boolean"},        {"datetime", "Date"},    {"smalldatetime", "Date"},
        // A column of a date or a time of day alone, or of a finer time stamp, holds what a Date holds.
        {"date", "Date"},       {"time", "Date"},          {"datetime2", "Date"},
        {"money", "Currency"},  {"smallmoney", "Currency"}, {"float", "Double"},    {"real", "Double"}};
    // The name must match whole. Types not in the table, such as bigint, end as a Variant, which
    // can hold what they deliver.
    for (const auto& [sqlType, vbType] : kTypes)
      if (lower == sqlType) return std::string(vbType);
    return std::string("Variant");
  });
}

// A default of blanks alone counts as none, the same test that ProcessDefaultValue makes, so the
// two subitems agree.
std::string frmDBClassGenerator::ProcessHasDefault(const std::string& defaultText) {
  return vb::Trim(defaultText).empty() ? "N" : "Y";
}

// Turns the catalog's text of a default into the value shown and later assigned. The server's
// outer parentheses come off once: (0) gives 0, ('abc') gives 'abc' with its quotes, and ((0))
// gives (0).
std::string frmDBClassGenerator::ProcessDefaultValue(const std::string& defaultText) {
  return vb::Guard(kModule, "ProcessDefaultValue", std::string(), [&] {
    if (vb::Trim(defaultText).empty()) return std::string();
    // Only this exact text is translated; other server calls stay as they are, and CreateDefaults
    // leaves it to VbDefaultLiteral whether they have a VB value.
    if (defaultText == "(getdate())") return std::string("Now()");
    if (vb::LCase(vb::Left(defaultText, 6)) == "create") {
      // A default object comes as its whole statement, and the value follows " as ". In "create
      // default d as 0" that is found at position 17, and the text from 21 on is 0.
      const long as = vb::InStr(defaultText, " as ");
      return as > 0 ? vb::Trim(vb::Mid(defaultText, as + 4)) : vb::Trim(vb::Mid(defaultText, 4));
    }
    // A text of one character has no parentheses to take off: no value.
    if (defaultText.size() < 2) return std::string();
    return defaultText.substr(1, defaultText.size() - 2);
  });
}

// Proposes a class name from the table's: with the prefix "cls", tblOrders loses "tbl", then its
// last "s", and gives clsOrder. Setting the text raises txtClassName_Change, which decides about
// the Create button.
void frmDBClassGenerator::UpdateClassName() {
  vb::Guard(kModule, "UpdateClassName", [&] {
    // A table of another schema ("[s two].[Orders]") is named by its own name.
    std::string name = ado::ReadListedTableName(vb::Trim(cboTables.Text())).Table;
    if (name.empty()) return;
    if (vb::Left(name, 3) == "tbl") name = name.substr(3);
    if (!name.empty() && vb::LCase(vb::Right(name, 1)) == "s") name.pop_back();
    // Nothing left ("tbl", "s"): the box keeps the name it had.
    if (name.empty()) return;
    // A table name a VB name cannot be ("Order Details") has its words joined by "_".
    // The IDE takes a class's name of at most 40 bytes, cut never inside a double-byte character.
    const std::string className = VbNameOf(mstrClassPrefix + UpperFirst(name));
    txtClassName.Text(className.substr(0, vb::CutNotPast(className, kVbMaxModuleNameLength)));
  });
}

// DoEvents lets events raised by filling the editor run first; only then is Update disabled, so
// that it is enabled by the user's own edits.
void frmDBClassGenerator::lvwColumns_Click() {
  vb::Try([&] { UpdateDefaultInfo(); });
  vb::Try([] { vb::DoEvents(); });
  vb::Try([&] { cmdUpdate.Enabled(false); });
}

// Also called directly by UpdateDefaultInfo. Unchecking empties the default box, so no value is
// left for a column said to have none.
void frmDBClassGenerator::chkColHasDefault_Click() {
  vb::Try([&] {
    cmdUpdate.Enabled(true);
    const bool on = chkColHasDefault.Value() == vb::vbChecked;
    txtColDefault.Enabled(on);
    if (!on) txtColDefault.Text("");
  });
}

// Copies the selected row into the editor. The fields are cleared beforehand, so with no row
// selected the editor is empty and does not show the last row's values.
void frmDBClassGenerator::UpdateDefaultInfo() {
  vb::Guard(kModule, "UpdateDefaultInfo", [&] {
    txtColName.Text("");
    cboColType.Text("");
    chkColHasDefault.Value(vb::vbUnchecked);
    chkColHasDefault_Click();
    txtColDefault.Text("");
    vb::ListItem* row = lvwColumns.SelectedItem();
    if (lvwColumns.ListItems().Count() > 0 && row) {
      txtColName.Text(row->SubItems(kPropName));
      cboColType.Text(row->SubItems(kPropType));
      // The check box must be set before the text, because unchecking it empties the default box.
      chkColHasDefault.Value(row->SubItems(kDefault) == "Y" ? vb::vbChecked : vb::vbUnchecked);
      txtColDefault.Text(row->SubItems(kDefaultValue));
      // Remembers that the row's default was a quoted text when it was loaded. cmdUpdate_Click
      // then puts the quotes back even if the user typed over them.
      mblnDefaultQuoted = false;
      const std::string value = txtColDefault.Text();
      if (!vb::Trim(value).empty())
        mblnDefaultQuoted = vb::Left(value, 1) == "'" && vb::Right(vb::Trim(value), 1) == "'";
    }
    cmdUpdate.Enabled(false);
  });
}

// Writes the editor back into the selected row, which is all that Create will see of it. Only
// emptiness is checked here: the name is made a valid one in CheckedRows and tested against the VB
// keywords in cmdCreate_Click.
void frmDBClassGenerator::cmdUpdate_Click() {
  vb::Guard(kModule, "cmdUpdate_Click", [&] {
    if (vb::Trim(txtColName.Text()).empty()) {
      Tell("You need to enter a name!");
      txtColName.SetFocus();
      return;
    }
    if (vb::Trim(cboColType.Text()).empty()) return Tell("You need to enter a type!");
    const std::string type = cboColType.Text();
    // These types take no quoted value. When a column goes from String to Long, '5' becomes 5, and
    // the quoted flag is dropped so that the branch below does not put the quotes back. The
    // comparison is in capitals, as the type may have been typed.
    static const char* const kUnquoted[] = {"LONG", "INTEGER", "CURRENCY", "BOOLEAN", "SINGLE", "DOUBLE", "BYTE"};
    for (const char* t : kUnquoted)
      if (vb::UCase(type) == t) {
        txtColDefault.Text(vb::Replace(txtColDefault.Text(), "'", ""));
        mblnDefaultQuoted = false;
      }
    vb::ListItem* row = lvwColumns.SelectedItem();
    if (!row) return;
    // Kept to tell at the end whether the default has changed; only then does the row lose its
    // code page tag.
    const std::string before = row->SubItems(kDefaultValue);
    row->SubItems(kPropName, txtColName.Text());
    row->SubItems(kPropType, type);
    row->SubItems(kDefault, chkColHasDefault.Value() == vb::vbChecked ? "Y" : "N");
    // A default that was quoted when loaded is quoted once again, whatever its type. Otherwise a
    // String's default gets its quotes here, abc giving 'abc', and one of another type is stored
    // as typed.
    if (mblnDefaultQuoted) {
      const std::string quoted = QuotedOnce(txtColDefault.Text());
      row->SubItems(kDefaultValue, quoted);
      txtColDefault.Text(quoted);
    } else if (type == "String") {
      const std::string quoted = "'" + txtColDefault.Text() + "'";
      row->SubItems(kDefaultValue, quoted);
      txtColDefault.Text(quoted);
    } else {
      row->SubItems(kDefaultValue, txtColDefault.Text());
    }
    // Comes after the quoting, which makes '' of an empty box for a String; a column without a
    // default must end with no value at all.
    if (chkColHasDefault.Value() != vb::vbChecked) {
      row->SubItems(kDefaultValue, "");
      txtColDefault.Text("");
    }
    // A default typed anew is the user's own, in the code page.
    if (row->SubItems(kDefaultValue) != before) row->Tag.clear();
    cmdUpdate.Enabled(false);
  });
}

// Create needs a name and at least one row. The rows are looked at only when the name changes, so
// the list must be filled before the name is set.
void frmDBClassGenerator::txtClassName_Change() {
  vb::Try([&] { cmdCreate.Enabled(!txtClassName.Text().empty() && lvwColumns.ListItems().Count() > 0); });
}

void frmDBClassGenerator::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

// Modeless, so this form stays usable meanwhile. ProcessColumnName reads its settings afresh for
// each column, so a change shows in the next table loaded and not in the rows already listed.
void frmDBClassGenerator::mnuClassGenerator_Click() {
  vb::Try([&] { vb::FormInstance<frmDBClassGeneratorOptions>().Show(vb::vbModeless); });
}

// ---- Create ----

// Each checked row with the name its property, member variable, Add parameter and default take
// alike: a VB name made as the property procedures make it, and a number behind it when an earlier
// row, its member variable or a name of the generated code already holds it ("FirstName" and
// "First_Name" with Remove Dash on give FirstName and FirstName2).
std::vector<frmDBClassGenerator::Row> frmDBClassGenerator::CheckedRows() {
  // The comparison ignores case, as VB does with names: Name and NAME would be the same property.
  // The two procedures of the generated classes are taken from the start.
  std::set<std::string, vb::ILess> taken = {"Class_Initialize", "Class_Terminate"};
  // The row names become parameters of the collection's Add, so they must not meet its own names.
  // These are put together as in GetCollectionCode; a change there has to be made here too.
  if (chkColCreateCollection.Value() == vb::vbChecked)
    for (const std::string& name :
         {std::string("Add"), std::string("strKey"), "m" + GetCollectionPrefix() + "Collection",
          GetObjectPrefix() + "NewMember"})
      taken.insert(name);
  std::vector<Row> rows;
  // Rows are taken in list order, so of two equal names the upper row keeps the plain one.
  for (const auto& item : lvwColumns.ListItems()) {
    if (!item->Checked()) continue;
    // The property name goes in twice: the first becomes Name and is replaced below, the other
    // stays as typed for the keyword test and its message.
    Row row{item->SubItems(kPropName), item->SubItems(kPropType), item->SubItems(kDefault),
            item->SubItems(kDefaultValue), item->SubItems(kPropName), item->Tag == kNotInCodePage,
            item->SubItems(kFieldType)};
    // VB takes names of at most 255 characters: the member variable, the longest of them, is cut
    // to that, and the number that keeps a name unique takes the place of its last characters.
    const std::string base = PropertyNameFor(VbNameOf(row.Typed));
    // A row with a type and no name gives the bare start of the member variable. If that is
    // "mstr", 4 characters, a name may have 255 - 4 = 251.
    Row typeOnly;
    typeOnly.Type = row.Type;
    const std::size_t room = static_cast<std::size_t>(kVbMaxNameLength) - MemberName(typeOnly).size();
    // Shortens the base by the length of the number, so the result never exceeds room: with 251,
    // number 12 leaves 249 characters of the base.
    auto numbered = [&](int n) {
      const std::string suffix = n ? std::to_string(n) : std::string();
      return std::string(vb::FirstChars(base, room - suffix.size())) + suffix;
    };
    row.Name = numbered(0);
    // Both forms are tested, since a column may be called just what another's member variable is:
    // if Long has the prefix "lng", a column mlngId clashes with the variable of Id. The numbers
    // start at 2 because the first holder has none.
    for (int n = 2; taken.count(row.Name) || taken.count(MemberName(row)); ++n) row.Name = numbered(n);
    taken.insert(row.Name);
    taken.insert(MemberName(row));
    rows.push_back(row);
  }
  return rows;
}

// If String has the prefix "str", FirstName gives mstrFirstName. With an empty name it returns the
// prefix alone, which CheckedRows uses to measure the room left.
std::string frmDBClassGenerator::MemberName(const Row& row) { return "m" + Get_Prefix_From_Type(row.Type) + row.Name; }

// True when neither the class nor, if wanted, its collection would take a name in use, as a
// component of the project or as a file in its folder. It must run before anything is added, or
// the new class would be found itself.
bool frmDBClassGenerator::ValidToAdd(const std::string& className, bool withCollection,
                                     const std::string& collectionPrefix) {
  bool valid = true;
  vb::Guard(kModule, "ValidToAdd", [&] {
    auto project = VBInstance->ActiveVBProject();
    const std::string collection = withCollection ? GetCollectionName(className, collectionPrefix) : std::string();
    for (const auto& component : project->VBComponents())
      if (component->Name() == className || (withCollection && component->Name() == collection)) {
        valid = false;
        return;
      }
    // A file of that name in the project's folder would be overwritten: the name is taken too.
    const std::string folder = GetPath(project->FileName());
    std::error_code ec;
    // The path is built as cmdCreate_Click builds it, with the file name straight behind the
    // folder, so GetPath's result has to end in a separator. The collection's name is empty when
    // none is wanted and is then passed over.
    for (const std::string& name : {className, collection})
      if (!name.empty() && std::filesystem::exists(vb::HostPath(folder + name + "." + mstrClassPrefix), ec))
        valid = false;
  });
  return valid;
}

// Calls CheckedRows again rather than taking the caller's rows. The names agree with the
// properties because the list is not changed between the two calls.
std::string frmDBClassGenerator::GetClassDeclaresCode() {
  return vb::Guard(kModule, "GetClassDeclaresCode", std::string(), [&] {
    std::string code = "' Declarations" + kCrLf + kCrLf;
    for (const Row& row : CheckedRows())
      code += "private " + MemberName(row) + " As " + row.Type + kCrLf;
    return code + kCrLf;
  });
}

// Writes Class_Initialize, which gives the new object the defaults of its columns. Lines go in at
// the line count of that moment, so they keep the order in which they are inserted.
void frmDBClassGenerator::CreateDefaults(vbide::CodeModule& cm) {
  vb::Guard(kModule, "CreateDefaults", [&] {
    auto insert = [&](const std::string& line) { cm.InsertLines(cm.CountOfLines(), line); };
    for (const std::string& line : ProcedureHeaderLines("Class_Initialize", "")) insert(line);
    insert("Private sub Class_Initialize()");
    insert("");
    for (const Row& row : CheckedRows()) {
      if (vb::UCase(row.HasDefault) != "Y") continue;
      // No value comes out in two cases: the default lost characters to the code page, or
      // VbDefaultLiteral finds no literal for the type. bigint is passed on separately, because
      // its row type is Variant and no longer tells that the column holds whole numbers.
      const std::optional<std::string> value =
          row.NotInCodePage ? std::nullopt
                            : VbDefaultLiteral(row.DefaultValue, row.Type, vb::LCase(row.FieldType) == "bigint");
      if (value) {
        // Assigned through the property and not the member variable, so the property's own
        // procedure runs.
        insert("\t" + row.Name + " = " + *value);
      } else {
        // A default VB cannot assign (NULL to a Long, a call of the server's) would not compile or
        // would fail at run time: it is named, not assigned.
        std::string shown = row.DefaultValue;
        // A line break would end the comment, and the rest of the default would stand in the class
        // as code.
        for (char& c : shown)
          if (c == '\r' || c == '\n') c = ' ';
        insert("\t' " + row.Name + ": the default " + shown + " has no " + row.Type + " value");
      }
    }
    insert("");
    insert("End Sub");
  });
}

std::string frmDBClassGenerator::GetCollectionPrefix() {
  return vb::Guard(kModule, "GetCollectionPrefix", std::string(), [] { return PrefixFor("collection"); });
}

std::string frmDBClassGenerator::GetObjectPrefix() {
  return vb::Guard(kModule, "GetObjectPrefix", std::string(), [] { return PrefixFor("object"); });
}

// Drops what stands before the first capital and adds the collection's prefix and an "s": with
// "col", clsOrder gives colOrders. A class name without a capital is used whole.
std::string frmDBClassGenerator::GetCollectionName(const std::string& className, const std::string& collectionPrefix) {
  return vb::Guard(kModule, "GetCollectionName", std::string(), [&] {
    const size_t capital = vb::FirstCapital(className);
    const std::string base = capital == std::string::npos ? className : className.substr(capital);
    // One byte is kept for the "s". With a limit of 40 and a prefix of 3 the base gets 39 - 3 = 36
    // bytes, 40 in all. The prefix counts for at most half the room, so the subtraction cannot go
    // below zero and some of the base remains.
    const std::size_t room = static_cast<std::size_t>(kVbMaxModuleNameLength) - 1;
    return collectionPrefix + base.substr(0, vb::CutNotPast(base, room - std::min(collectionPrefix.size(), room / 2))) + "s";
  });
}

// Returns the collection class's whole code. parameters is the list cmdCreate_Click builds,
// "FirstName AS String,Id AS Long", without its last comma; an extra comma would give an empty
// parameter.
std::string frmDBClassGenerator::GetCollectionCode(const std::string& parameters, const std::string& className,
                                                   const std::string& collectionPrefix,
                                                   const std::string& objectPrefix) {
  return vb::Guard(kModule, "GetCollectionCode", std::string(), [&] {
    const std::string& C = className;
    const std::string member = "m" + collectionPrefix + "Collection";
    const std::string newMember = objectPrefix + "NewMember";
    // A title longer than a line may be goes on over lines, cut after its parameters' commas.
    std::vector<std::string> title{"Public Function Add("};
    // The end of the title is joined on before the split, so the key parameter and the return type
    // are wrapped by the same rule. Each piece but the last gets its comma back.
    const std::vector<std::string> items = vb::Split(parameters + ", Optional strKey As String) As " + C, ",");
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
      // Measured with " _" behind it, so that a line which took the piece still has room for the
      // continuation mark if the next one does not fit.
      if (!FitsOnLine(title.back() + item + " _")) {
        title.back() += " _";
        title.emplace_back("\t");
      }
      title.back() += item;
    }
    std::vector<std::string> lines{"Private " + member + " As Collection", "", vb::Join(title, kCrLf), "",
                                   "Dim " + newMember + " as " + C,
                                   "",
                                   "\tSet " + newMember + " = new " + C,
                                   "",
                                   "\tWith " + newMember,
                                   ""};
    // The name is what stands before " AS ", in capitals as cmdCreate_Click writes it. Property
    // and parameter share that name, so a line reads .FirstName = FirstName, where the leading dot
    // means the new object's property.
    for (const std::string& item : vb::Split(parameters, ",")) {
      const std::string name = vb::Split(item, " AS ")[0];
      lines.push_back("\t\t." + name + " = " + name);
    }
    // An omitted strKey arrives as an empty text, and a Collection accepts a key only once, so
    // such objects are added without one. Item and NewEnum are ordinary properties until
    // AddCollectionAttributes marks them in the saved file.
    for (const std::string& line : std::vector<std::string>{
             "\tEnd With", "", "\tIf Len(strKey) = 0 Then", "\t\t" + member + ".Add " + newMember, "\tElse",
             "\t\t" + member + ".Add " + newMember + ", strKey", "\tEnd if", "", "\tset add = " + newMember,
             "\tset " + newMember + " = nothing", "", "End function", "",
             "Public Property Get Item(vntIndexKey As Variant) As " + C, "",
             "\tSet Item = " + member + "(vntIndexKey)", "", "End Property", "", "Public Property Get Count() As long",
             "", "\tCount = " + member + ".Count", "", "End Property", "", "Public Sub Remove(vntIndexKey As Variant)",
             "", "\t" + member + ".Remove vntIndexKey", "", "End Sub", "", "Public Property Get NewEnum() As IUnknown",
             "", "\tSet NewEnum = " + member + ".[_NewEnum]", "", "End Property", "", "Private Sub Class_Initialize()",
             "", "\tSet " + member + " = New Collection", "", "End Sub", "", "Private Sub Class_Terminate()", "",
             "\tSet " + member + " = Nothing", "", "End Sub", ""})
      lines.push_back(line);
    std::string text;
    for (const std::string& line : lines) text += line + kCrLf;
    return text;
  });
}

// Works on the saved file's text, because attribute lines cannot be entered in the code window.
// Takes the whole file and returns it with the lines added and its final line break as it was.
std::string frmDBClassGenerator::AddCollectionAttributes(const std::string& fileText, const std::string& className) {
  std::vector<std::string> lines = vb::Split(fileText, kCrLf);
  const bool endsWithBreak = !lines.empty() && lines.back().empty();
  if (endsWithBreak) lines.pop_back();
  // Inserts after the first line that contains the marker. If there is none, the lines are
  // dropped, unless they belong to the module as a whole and can follow its other attributes.
  auto insertAfter = [&](const std::string& marker, const std::vector<std::string>& added, bool fallbackToModule) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(marker) != std::string::npos) {
        lines.insert(lines.begin() + static_cast<long>(i) + 1, added.begin(), added.end());
        return;
      }
    if (!fallbackToModule) return;
    // No VB_Exposed line: the keys follow the last module attribute line.
    size_t last = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
      if (vb::Left(lines[i], 13) == "Attribute VB_") last = i;
    if (last < lines.size()) lines.insert(lines.begin() + static_cast<long>(last) + 1, added.begin(), added.end());
  };
  auto key = [](const char* name, const char* value) {
    return std::string("Attribute VB_Ext_KEY = \"") + name + "\" ,\"" + value + "\"";
  };
  insertAfter("Attribute VB_Exposed = False",
              {key("SavedWithClassBuilder6", "Yes"), key("Collection", "CLS_Node"), key("Member0", "CLS_Node"),
               key("Top_Level", "Yes")},
              true);
  // An attribute of a procedure must stand inside it, right after its title. The markers are
  // pieces of the titles GetCollectionCode writes, so a change of spacing or wording there would
  // leave them unfound. The value 0 makes Item the default member, so that orders(1) works.
  insertAfter("As Variant) As " + className, {"Attribute Item.VB_UserMemId = 0"}, false);
  // -4 marks the enumerator that For Each asks for; without it the loop would not work on the
  // collection. The flag 40 hides the member from view.
  insertAfter("() As IUnknown", {"Attribute NewEnum.VB_UserMemId = -4", "Attribute NewEnum.VB_MemberFlags = \"40\""},
              false);
  std::string text = vb::Join(lines, kCrLf);
  if (endsWithBreak) text += kCrLf;
  return text;
}

// Checks first, then adds the class module and fills it, tests the code against VB's limits, and
// only then names and saves it, its collection and the project. Plain returns are allowed only
// before the first component is added; after that a failure has to be thrown so that takeOut runs.
void frmDBClassGenerator::cmdCreate_Click() {
  // What this Create added, so that a failure can take it out again.
  std::vector<std::shared_ptr<vbide::VBComponent>> added;
  std::vector<std::filesystem::path> written;
  vbide::VBProject* project = nullptr;
  // Takes out what this Create added, so project and folder are as they were.
  auto takeOut = [&] {
    // Last added, first removed, each in its own Try, so that one component that will not go does
    // not keep the others in.
    for (auto it = added.rbegin(); it != added.rend(); ++it)
      vb::Try([&] { project->VBComponents().Remove(*it); });
    std::error_code ec;
    // With an error code, remove does not throw for a file that was never written, so a path may
    // be listed before its save.
    for (const auto& file : written) std::filesystem::remove(file, ec);
  };
  try {
    const std::vector<Row> rows = CheckedRows();
    for (const Row& row : rows) {
      // Both names are tested, since the one typed may be a keyword while the one made from it is
      // not, or the other way round.
      if (NameReservedVBWord(row.Typed)) return Tell(row.Typed + " is a VB keyword!");
      if (NameReservedVBWord(row.Name)) return Tell(row.Name + " is a VB keyword!");
    }
    if (rows.empty()) return Tell("You must have at least 1 column checked!");
    const std::string className = txtClassName.Text();
    const bool withCollection = chkColCreateCollection.Value() == vb::vbChecked;
    const std::string collectionPrefix = GetCollectionPrefix();
    const std::string objectPrefix = GetObjectPrefix();
    project = VBInstance->ActiveVBProject().get();
    // A project never saved has no folder to put the class in.
    if (project->FileName().empty()) return Tell("Please save the project first: the class is saved beside it.");
    // Asked before the first component is added, so a plain return leaves the project untouched.
    if (!ValidToAdd(className, withCollection, collectionPrefix))
      return Tell("A class with this name already exists!");
    const std::string declarations = GetClassDeclaresCode();
    auto component = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
    added.push_back(component);
    auto cm = component->CodeModule();
    // The declarations go in first, as VB wants them above all procedures of a module.
    cm->AddFromString(declarations);
    const bool errorHandling = Options::ReadFlag(setting::ClassGeneratorErrorHandling.Key,
                                                 FlagOfText(setting::ClassGeneratorErrorHandling.Default).value_or(false));
    std::string parameters;
    bool anyDefault = false;
    for (const Row& row : rows) {
      // The " AS " in capitals is what GetCollectionCode splits at. Every entry ends in a comma,
      // and the last one is taken off before use.
      parameters += row.Name + " AS " + row.Type + ",";
      anyDefault = anyDefault || vb::UCase(row.HasDefault) == "Y";
      PropertySpec spec;
      spec.Name = row.Name;
      spec.MemberVariable = false;
      spec.Let = true;
      spec.Get = true;
      // A Variant can hold an object, which VB assigns with Set, so it needs a Property Set beside
      // its Let.
      spec.Set = row.Type == "Variant";
      spec.Type = row.Type;
      spec.Public = true;
      spec.ErrorHandler = errorHandling;
      Create_Property_Procedures(*cm, spec);
    }
    if (setting::ClassGeneratorCreateDefaults.Read() == "1" && anyDefault) CreateDefaults(*cm);
    // Code VB would not load is not added: a default too long for its line, or a collection whose
    // Add takes more lines than a statement may, or more parameters (a column each, and the key).
    std::string breach = VbLimitBreach(cm->Lines(1, cm->CountOfLines()));
    // One parameter more than there are columns, for strKey. An earlier breach is kept, as only
    // one reason is shown.
    if (const long addParameters = static_cast<long>(rows.size()) + 1;
        breach.empty() && withCollection && addParameters > kVbMaxParameters)
      breach = "a procedure of " + std::to_string(addParameters) + " parameters, and VB takes at most " +
               std::to_string(kVbMaxParameters);
    if (breach.empty() && withCollection)
      breach = VbLimitBreach(GetCollectionCode(vb::Left(parameters, vb::Len(parameters) - 1), className,
                                               collectionPrefix, objectPrefix));
    // Thrown and not returned, because the class module is already in the project and the handler
    // below has to take it out.
    if (!breach.empty()) throw LimitRefusal{breach};
    component->SetName(className);
    const std::string folder = GetPath(project->FileName());
    const std::string classFile = folder + className + "." + mstrClassPrefix;
    // Listed before the save, so that a file left half written by a failure is removed too.
    // ValidToAdd has looked for a file of this name beforehand.
    written.push_back(vb::HostPath(classFile));
    component->SaveAs(classFile);
    if (withCollection) {
      parameters.pop_back();
      const std::string code = GetCollectionCode(parameters, className, collectionPrefix, objectPrefix);
      auto collection = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
      added.push_back(collection);
      collection->CodeModule()->AddFromString(code);
      const std::string collectionName = GetCollectionName(className, collectionPrefix);
      collection->SetName(collectionName);
      const std::string collectionFile = folder + collectionName + "." + mstrClassPrefix;
      written.push_back(vb::HostPath(collectionFile));
      collection->SaveAs(collectionFile);
      const std::string saved = collection->FileNames(1);
      const std::string text = vb::ReadFileBytes(vb::HostPath(saved));
      // The attributes can only be added once the file exists, and the component in the project
      // does not have them until Reload reads the file again.
      vb::WriteFileAtomic(vb::HostPath(saved), AddCollectionAttributes(text, className));
      collection->Reload();
    }
    // Comes last, so the project file names the new classes only when their own files have been
    // saved.
    project->SaveAs(project->FileName());
    // In its own Try: by now the class is finished, and a window position that cannot be stored
    // must not lead to its removal.
    vb::Try([&] { SaveFormPosition(*this, kWindowName); });
  } catch (const vb::DriverStop&) {
    throw;
  } catch (const LimitRefusal& refusal) {
    // The project is put back in order before the message opens, so the user does not find a
    // half-made class behind it.
    takeOut();
    ShowVbLimitRefusal("The DB Class Generator", refusal.breach);
  } catch (...) {
    // Captured before takeOut makes further calls that may fail themselves, so that the message
    // names the first cause.
    vb::VbError error = vb::CurrentError(std::current_exception());
    takeOut();
    if (error.Number == 50141) {
      Tell("Either the project file is readonly or it's checked in within Source Code control.");
    } else {
      vb::ReportError(error, kModule, "cmdCreate_Click");
    }
  }
}

}  // namespace qv
