/*
 * Shows one error to the user and turns it into a mail to support. ShowErrorWindow builds the
 * window, shows it modally and releases it; Form_Load copies the error into the text boxes, and
 * from then on the mail is composed from those boxes. The handlers run under vb::Try and not
 * vb::Guard, because Guard reports through this very window and a failure here would open another
 * one.
 */
#include "core/frmVBError.h"

#include <memory>
#include <string>
#include <utility>

#include "core/MakerAddresses.h"
#include "core/Mailto.h"
#include "core/modSettings.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// The window's smallest size and the room its rows keep, in twips.
constexpr long kMinWidth = 6690;
constexpr long kMinHeight = 6000;
constexpr long kGap = 75;

}  // namespace

frmVBError::frmVBError(vb::VbError error) : Form("frmVBError"), Error(std::move(error)) {
  Caption("Qorvane Error");
  // The design's client area of 6675 by 5835 twips, with the borders and caption bar around it.
  Move(0, 0, 6675 + 120, 5835 + 360);
  lblUserMessage.Caption("Qorvane has generated an error.");
  lblUserMessage.Move(1260, 180, 3930, 195);
  lblErrorNo.Caption("Number:");
  lblErrorNo.Move(75, 600, 1380, 195);
  txtErrorNo.Move(1275, 540, 5280, 315);
  lblSource.Caption("Source:");
  lblSource.Move(75, 945, 1335, 195);
  txtSource.MultiLine(true);
  txtSource.Font().Bold = true;
  txtSource.Font().Name = "MS Sans Serif";
  txtSource.Font().Size = 8.25;
  txtSource.Move(1275, 915, 5280, 765);
  lblDesc.Caption("Description:");
  lblDesc.Move(75, 1890, 1620, 195);
  txtDescription.MultiLine(true);
  txtDescription.Move(1275, 1785, 5265, 1200);
  lblReproduce.Caption("&Reproduce:");
  lblReproduce.Move(75, 3165, 1620, 195);
  txtReproduce.Move(1275, 3045, 5280, 2235);
  cmdEmail.Caption("&Email Report");
  cmdEmail.ToolTipText("Send an email of the bug details");
  cmdEmail.Move(4020, 5370, 1215, 345);
  cmdClose.Caption("&Close");
  cmdClose.Move(5325, 5370, 1215, 345);

  On(Load, &frmVBError::Form_Load);
  On(Resize, &frmVBError::Form_Resize);
  On(cmdEmail.Click, &frmVBError::cmdEmail_Click);
  On(cmdClose.Click, &frmVBError::cmdClose_Click);
}

void frmVBError::Form_Load() {
  vb::Try([&] {
    // Error is empty once a load has used it, so the test keeps a later load from reading a value
    // that is gone.
    if (Error) {
      txtErrorNo.Text(std::to_string(Error->Number));
      txtSource.Text(Error->Source);
      txtDescription.Text(Error->Description);
    }
    Error.reset();
    txtReproduce.ToolTipText("Please supply full details of how we can reproduce the error.");
  });
}

void frmVBError::Form_Resize() {
  // Each step on its own: a window that cannot be sized (minimised) still lays out the rest.
  SetRedraw(false);
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  vb::Try([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  vb::Try([&] {
    // The heights are shares of what remains after 1000 twips. At the minimum height of 6000, free
    // is 5000: the source box gets 500 and the description 625, which puts the description at 915
    // + 500 + 75 = 1490 and the reproduce box at 1490 + 625 + 75 = 2190.
    const long free = vb::CLng(Height() - 1000);
    txtSource.Height(vb::CLng(free * 0.1));
    txtDescription.Height(vb::CLng(free * 0.125));
    txtDescription.Top(txtSource.Top() + txtSource.Height() + kGap);
    txtReproduce.Top(txtDescription.Top() + txtDescription.Height() + kGap);
    cmdClose.Top(Height() - 870);
    cmdEmail.Top(cmdClose.Top());
    cmdClose.Left(Width() - 1390);
    cmdEmail.Left(cmdClose.Left() - 1300);
    // The reproduce box takes the space left above the buttons, so both its own top and cmdClose's
    // must be set by now. At height 6000 that is 5130 - 75 - 2190 = 2865.
    txtReproduce.Height(cmdClose.Top() - kGap - txtReproduce.Top());
    const long boxWidth = Width() - 1455;
    // The boxes have different types; the casts give the braced list the single element type a
    // range-for needs.
    for (vb::Control* box : {static_cast<vb::Control*>(&txtErrorNo), static_cast<vb::Control*>(&txtSource),
                             static_cast<vb::Control*>(&txtDescription), static_cast<vb::Control*>(&txtReproduce)})
      box->Width(boxWidth);
    // The labels come last because they follow the final tops of their boxes.
    lblSource.Top(txtSource.Top() + kGap);
    lblDesc.Top(txtDescription.Top() + kGap);
    lblReproduce.Top(txtReproduce.Top() + kGap);
  });
  SetRedraw(true);
}

std::string frmVBError::EmailSubject() {
  const vb::AppObject& app = vb::App();
  return gstrAppName + " v" + std::to_string(app.Major) + "." + std::to_string(app.Minor) + "." +
         std::to_string(app.Revision) + " Bug Report";
}

std::string frmVBError::EmailBody() const {
  const std::string sixBlanks = "      ";
  // The blanks separate the four fields, as the body has no line breaks to do it; those typed into
  // the reproduce box become single blanks below.
  return vb::PlainText("Error No - " + txtErrorNo.Text() + sixBlanks + "Source - " + txtSource.Text() + sixBlanks +
                       "Desc - " + txtDescription.Text() + sixBlanks + "Reproduce - " +
                       vb::Replace(txtReproduce.Text(), vb::vbCrLf, " "));
}

std::string frmVBError::EmailAddress() const {
  return MailtoAddress(ReadAddress(SupportEmail), "Subject", EmailSubject(), EmailBody());
}

void frmVBError::cmdEmail_Click() {
  vb::Try([&] {
    vb::MsgBox(
        "The email may require some editing due to the lack of support for multi-line message bodies from the "
        "mailto: command.",
        vb::vbInformation | vb::vbOKOnly, gstrAppName);
    OpenWebAddress(EmailAddress());
  });
}

void frmVBError::cmdClose_Click() {
  // Hiding ends the modal Show and leaves the window in existence, so that ShowErrorWindow can
  // unload it.
  vb::Try([&] { Hide(); });
}

void ShowErrorWindow(const vb::VbError& error) {
  // The error is recorded first, so it is kept even if the window cannot be built or shown.
  vb::TranscriptError(error);
  vb::Form& window = vb::Forms().Adopt(std::make_unique<frmVBError>(error), nullptr);
  const long handle = window.hWnd();
  // The window may already be gone when Show returns, for instance after its close box was used,
  // so it is looked up again by handle. A reference kept from before could dangle; a handle that
  // finds no form simply unloads nothing.
  auto release = [handle] {
    if (auto* still = dynamic_cast<vb::Form*>(vb::WindowFromHandle(handle))) vb::Unload(*still);
  };
  // A DriverStop (no one left to close the window) still lets the window go.
  try {
    window.Show(vb::vbModal);
  } catch (...) {
    release();
    throw;
  }
  release();
}

vb::ErrorReporter InstallErrorWindow() { return vb::SetErrorReporter(ShowErrorWindow); }

}  // namespace qv
