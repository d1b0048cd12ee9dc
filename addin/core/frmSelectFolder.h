// frmSelectFolder: the shared folder picker. The caller writes Folder (the start), shows the
// window modally and reads Folder back: the folder opened in the list, or "" for Cancel.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

class frmSelectFolder : public vb::Form {
 public:
  frmSelectFolder();

  const std::string& Folder() const { return folder_; }
  // Keeps the text, then opens it in the list; a folder that does not exist raises error 76 to
  // the caller, the text staying kept.
  void Folder(std::string folder);

  vb::DriveListBox Drive1{this, "Drive1"};
  vb::DirListBox Dir1{this, "Dir1"};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Resize();
  void Form_QueryUnload(int& Cancel, int UnloadMode);
  void Drive1_Change();
  void cmdOK_Click();
  void cmdCancel_Click();

  std::string folder_;
};

}  // namespace qv
