// frmDBClassGenerator: the DB Class Generator. The person picks a data source and a table,
// reviews the column records (one future property each), and Create writes a class module with
// a property per checked column, and on request its typed collection, into the active project.
#pragma once

#include <string>
#include <vector>

#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"
#include "vbrt/edge/HostEdge.h"

namespace qv {

class frmDBClassGenerator : public vb::Form {
 public:
  frmDBClassGenerator();

  vbide::VBE* VBInstance = nullptr;
  void SetUpForm();
  void GetDBTableColumns(const std::string& dsn, const vb::Utf8Text& table, vb::ListView& list);

  // The text rules of the column records.
  std::string ProcessColumnName(const std::string& columnName);
  // A decimal or numeric column's precision and scale choose between Currency and Double (-1:
  // not known, which gives Double).
  std::string ProcessDataType(const std::string& dataType, long precision = -1, long scale = -1);
  std::string ProcessHasDefault(const std::string& defaultText);
  std::string ProcessDefaultValue(const std::string& defaultText);
  void UpdateClassName();
  void UpdateDefaultInfo();

  // The collection class of Create.
  std::string GetCollectionPrefix();
  std::string GetObjectPrefix();
  std::string GetCollectionName(const std::string& className, const std::string& collectionPrefix);
  std::string GetCollectionCode(const std::string& parameters, const std::string& className,
                                const std::string& collectionPrefix, const std::string& objectPrefix);
  static std::string AddCollectionAttributes(const std::string& fileText, const std::string& className);

  vb::Frame fraClassGenerator{this, "fraClassGenerator"};
  vb::Label lblDSNs{this, "lblDSNs", fraClassGenerator};
  vb::ImageCombo cboDsns{this, "cboDsns", fraClassGenerator};
  vb::Label lblUsername{this, "lblUsername", fraClassGenerator};
  vb::TextBox txtUsername{this, "txtUsername", fraClassGenerator};
  vb::Label lblPassword{this, "lblPassword", fraClassGenerator};
  vb::TextBox txtPassword{this, "txtPassword", fraClassGenerator};
  vb::Label lblTables{this, "lblTables", fraClassGenerator};
  vb::ImageCombo cboTables{this, "cboTables", fraClassGenerator};
  vb::Label lblClassName{this, "lblClassName", fraClassGenerator};
  vb::TextBox txtClassName{this, "txtClassName", fraClassGenerator};
  vb::CheckBox chkColCreateCollection{this, "chkColCreateCollection", fraClassGenerator};
  vb::Frame fraColumns{this, "fraColumns", fraClassGenerator};
  vb::ListView lvwColumns{this, "lvwColumns", fraColumns};
  vb::Frame fraClass{this, "fraClass", fraColumns};
  vb::Label lblColName{this, "lblColName", fraClass};
  vb::TextBox txtColName{this, "txtColName", fraClass};
  vb::Label lblColType{this, "lblColType", fraClass};
  vb::ImageCombo cboColType{this, "cboColType", fraClass};
  vb::CheckBox chkColHasDefault{this, "chkColHasDefault", fraClass};
  vb::Label lblColDefault{this, "lblColDefault", fraClass};
  vb::TextBox txtColDefault{this, "txtColDefault", fraClass};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", fraClass};
  vb::CommandButton cmdCreate{this, "cmdCreate"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  ToolMenus menus{this, "mnuClassGenerator", "C&lass Generator...", [this] { mnuClassGenerator_Click(); },
                  "DBClassGenerator.html", [this] { cmdCancel_Click(); }};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Get_DB_Tables(const std::string& dsn);
  void cboDsns_Click();
  void cboTables_Click();
  void lvwColumns_Click();
  void chkColHasDefault_Click();
  void cmdUpdate_Click();
  void txtClassName_Change();
  void cmdCreate_Click();
  void cmdCancel_Click();
  void mnuClassGenerator_Click();
  void EnableEditor(bool enabled);

  // Create's parts.
  bool ValidToAdd(const std::string& className, bool withCollection, const std::string& collectionPrefix);
  std::string GetClassDeclaresCode();
  void CreateDefaults(vbide::CodeModule& cm);
  struct Row {
    std::string Name, Type, HasDefault, DefaultValue;
    std::string Typed;  // "Prop. Name" as the row holds it
    bool NotInCodePage = false;  // the database's default has characters the code page lacks
    std::string FieldType;  // the column's type as the catalog names it
  };
  std::vector<Row> CheckedRows();
  static std::string MemberName(const Row& row);

  std::string mstrClassPrefix;
  bool mblnDefaultQuoted = false;
};

}  // namespace qv
