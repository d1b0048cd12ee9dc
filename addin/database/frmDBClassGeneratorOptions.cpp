#include "database/frmDBClassGeneratorOptions.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "database/StoredPassword.h"
#include "database/frmDBScripterOptions.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmDBClassGeneratorOptions";
constexpr const char* kWindowName = "DB Class Generator Options";
constexpr long kMinWidth = 4230;
constexpr long kMinHeight = 3300;

const bool registered = vb::RegisterFormClass<frmDBClassGeneratorOptions>("frmDBClassGeneratorOptions");

}  // namespace

frmDBClassGeneratorOptions::frmDBClassGeneratorOptions() : Form("frmDBClassGeneratorOptions") {
  Caption("DB Class Generator Options");
  Move(500, 500, kMinWidth, kMinHeight);
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3990, 2280);
  lblUsername.Caption("&Username:");
  lblUsername.Move(120, 300, 1200, 255);
  txtUsername.Move(1380, 240, 2490, 315);
  lblPassword.Caption("&Password:");
  lblPassword.Move(120, 660, 1200, 255);
  // Shown as "*": the password is a secret, also here.
  txtPassword.PasswordChar('*');
  txtPassword.Move(1380, 600, 2490, 315);
  lblConnTimeout.Caption("Conn. &Timeout ");
  lblConnTimeout.Move(120, 1020, 1200, 255);
  txtConnTimeout.Move(1380, 960, 600, 315);
  lblCommTimeout.Caption("Comm. T&imeout ");
  lblCommTimeout.Move(2040, 1020, 1250, 255);
  txtCommTimeout.Move(3270, 960, 600, 315);
  chkRemoveDash.Caption("&Remove Dash");
  chkRemoveDash.Move(120, 1380, 1800, 255);
  chkNextCharUpper.Caption("&Next Char. Upper");
  chkNextCharUpper.Move(2040, 1380, 1800, 255);
  chkCreateDefaults.Caption("Create Defau&lts");
  chkCreateDefaults.Move(120, 1680, 1800, 255);
  chkCreateCollection.Caption("Cr&eate Collection");
  chkCreateCollection.Move(2040, 1680, 1800, 255);
  chkUseErrorHandling.Caption("U&se Error Handling");
  chkUseErrorHandling.Move(120, 1980, 1800, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(1500, 2400, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2800, 2400, 1215, 375);

  On(Load, &frmDBClassGeneratorOptions::Form_Load);
  Resize.Bind([this] {
    vb::Try([&] {
      if (Width() < kMinWidth) Width(kMinWidth);
    });
    vb::Try([&] {
      if (Height() < kMinHeight) Height(kMinHeight);
    });
  });
  On(cmdOK.Click, &frmDBClassGeneratorOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmDBClassGeneratorOptions::cmdCancel_Click);
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "DBClassGeneratorOptions.html"); });
  });
  for (vb::TextBox* box : {&txtUsername, &txtPassword})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
  WireTimeoutBox(*this, txtConnTimeout);
  WireTimeoutBox(*this, txtCommTimeout);
}

void frmDBClassGeneratorOptions::Form_Load() {
  LoadOptions();
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
}

void frmDBClassGeneratorOptions::LoadOptions() {
  auto check = [](vb::CheckBox& box, const char* key, const char* fallback) {
    vb::Try([&] { box.Value(static_cast<int>(vb::CLng(Options::ReadText(key, fallback)))); });
  };
  vb::Try([&] { txtUsername.Text(Options::ReadText("re487tewertwrtert", "SA")); });
  vb::Try([&] { txtPassword.Text(ReadStoredPassword("slkxdnmrsdfgre456")); });
  check(chkRemoveDash, "sdfgsdfg723djfgnsdfg", "1");
  check(chkNextCharUpper, "s823dfgdfgsdfgsdfgsdfg", "1");
  vb::Try([&] { txtConnTimeout.Text(Options::ReadText("ert505wretwretwret", "30")); });
  vb::Try([&] { txtCommTimeout.Text(Options::ReadText("surhgsredfh546gsfdg", "30")); });
  check(chkCreateDefaults, "xsdfhgfgh1111dfghfghdfgh", "0");
  check(chkCreateCollection, "rthrthaedrfa875redsf", "1");
  check(chkUseErrorHandling, "edwqasf1234gdfgsdfgsdfgrth", "0");
}

void frmDBClassGeneratorOptions::SaveOptions() {
  auto write = [](const char* key, const std::string& value) { vb::Try([&] { Options::WriteText(key, value); }); };
  write("re487tewertwrtert", txtUsername.Text());
  vb::Try([&] { WriteStoredPassword("slkxdnmrsdfgre456", txtPassword.Text()); });
  write("ert505wretwretwret", txtConnTimeout.Text());
  write("surhgsredfh546gsfdg", txtCommTimeout.Text());
  write("sdfgsdfg723djfgnsdfg", std::to_string(chkRemoveDash.Value()));
  write("s823dfgdfgsdfgsdfgsdfg", std::to_string(chkNextCharUpper.Value()));
  write("edwqasf1234gdfgsdfgsdfgrth", std::to_string(chkUseErrorHandling.Value()));
  write("rthrthaedrfa875redsf", std::to_string(chkCreateCollection.Value()));
  write("xsdfhgfgh1111dfghfghdfgh", std::to_string(chkCreateDefaults.Value()));
}

void frmDBClassGeneratorOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    SaveOptions();
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    cmdCancel_Click();
  });
}

void frmDBClassGeneratorOptions::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qv
