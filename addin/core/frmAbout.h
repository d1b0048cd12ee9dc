// frmAbout: the About box. The add-in's name, version and description, the contact address, a
// link to the add-in's web page, e-mail and System Information buttons, and the version check
// through its Internet transfer control, on demand or silently at start-up.
#pragma once

#include "core/InetControl.h"
#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

// The About box's geometry name and the version it last announced (the check at start-up is
// CheckVersionAtStartup).
inline constexpr std::string_view AboutWindowName = "sfghsdfgksdfg3547yuj";
inline constexpr std::string_view KeyAnnouncedVersion = "a45gija456sdlasd789igfuasdfu";

class frmAbout : public vb::Form {
 public:
  frmAbout();

  // The version check runs silently unless it has news, and announces a version only once.
  bool mblnFromStartup = false;
  void cmdGetVersionDesc_Click();

  vb::Label lblTitle{this, "lblTitle"};
  vb::Label lblDescription{this, "lblDescription"};
  vb::Frame fraSplit1{this, "fraSplit1"};
  vb::Label lblEmail{this, "lblEmail"};
  vb::CommandButton cmdEmail{this, "cmdEmail"};
  vb::Label lblLatestVersion{this, "lblLatestVersion"};
  vb::Label lblDownloadsPage{this, "lblDownloadsPage"};
  vb::Frame fraSplit2{this, "fraSplit2"};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdSysInfo{this, "cmdSysInfo"};
  vb::CommandButton cmdGetVersionDesc{this, "cmdGetVersionDesc"};
  InetControl Inet1;

  // The link's hover states, for a driver that moves the mouse: over the form (the mouse left the
  // link) and over the link.
  void Form_MouseMove();
  void lblDownloadsPage_MouseMove();

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_KeyDown(int& KeyCode, int Shift);
  void lblDownloadsPage_Click();
  void cmdOK_Click();
  void cmdEmail_Click();
  void lblEmail_Click();
  void cmdSysInfo_Click();

  bool linkVisited_ = false;
};

}  // namespace qv
