/*
 * Shows a failure of the documentor in a modal window and writes it to a log on request. A static
 * initialiser registers ShowAutoDocError as the reporter, which makes a fresh form for each
 * failure. The error must be stored before the form loads, because the load copies it into the
 * boxes; ErrorData then fills the rest and keeps both code texts for the check box to switch
 * between. The log is built from the boxes, so it holds what the window shows at that moment.
 */
#include "documentor/frmAutoDocError.h"

#include <memory>

#include "codemodel/modVBIDEFunctions.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

namespace {

constexpr long kMinWidth = 6855;
constexpr long kMinHeight = 6915;
constexpr std::string_view kLogName = "AutoDocumentorError.log";

// The documentor's failures go to this window from the moment the add-in is loaded.
const bool kInstalled = (SetAutoDocErrorReporter(ShowAutoDocError), true);

}  // namespace

frmAutoDocError::frmAutoDocError() : Form("frmAutoDocError") {
  Caption("Auto Documentor Error");
  Move(0, 0, kMinWidth, kMinHeight);
  lblUserMessage.Caption("Auto Documentor has generated an error.");
  lblUserMessage.Move(1260, 120, 4000, 195);
  lblErrorNo.Caption("Error Number:");
  lblErrorNo.Move(75, 540, 1380, 195);
  txtErrorNo.Move(1500, 480, 5215, 315);
  lblSource.Caption("Source:");
  lblSource.Move(75, 945, 1335, 195);
  txtSource.MultiLine(true);
  txtSource.ScrollBars(vb::vbVertical);
  txtSource.Move(1500, 870, 5215, 600);
  lblDesc.Caption("Description:");
  lblDesc.Move(75, 1620, 1335, 195);
  txtDescription.MultiLine(true);
  txtDescription.ScrollBars(vb::vbVertical);
  txtDescription.Move(1500, 1545, 5215, 600);
  lblLineNumber.Caption("Line Number:");
  lblLineNumber.Move(75, 2280, 1335, 195);
  txtLineNumber.Move(1500, 2220, 2715, 315);
  chkCodeType.Caption("&Include Module Code");
  chkCodeType.ToolTipText("If checked the code for the module, if available, is included");
  chkCodeType.Move(4335, 2235, 2300, 255);
  lblParameters.Caption("Parameters:");
  lblParameters.Move(75, 2685, 1335, 195);
  txtParameters.MultiLine(true);
  txtParameters.ScrollBars(vb::vbVertical);
  txtParameters.Move(1500, 2610, 5215, 600);
  lblCode.Caption("Code:");
  lblCode.Move(75, 3345, 1335, 195);
  txtCode.MultiLine(true);
  txtCode.ScrollBars(vb::vbVertical);
  txtCode.Move(1500, 3270, 5215, 2895);
  cmdLog.Caption("Create &Log");
  cmdLog.ToolTipText("Creates a log file you can send by email");
  cmdLog.Move(4110, 6330, 1215, 375);
  cmdClose.Caption("&Close");
  cmdClose.Default(true);
  // Default and Cancel on the same button let both Enter and Escape close the report.
  cmdClose.Cancel(true);
  cmdClose.Move(5385, 6330, 1215, 375);

  On(Load, &frmAutoDocError::Form_Load);
  On(Resize, &frmAutoDocError::Form_Resize);
  On(chkCodeType.Click, &frmAutoDocError::chkCodeType_Click);
  On(cmdLog.Click, &frmAutoDocError::cmdLog_Click);
  // Hiding ends the modal Show but keeps the form; ShowAutoDocError, waiting in that Show, unloads
  // it afterwards.
  cmdClose.Click.Bind([this] { vb::Try([&] { Hide(); }); });
}

void frmAutoDocError::Form_Load() {
  // The caller sets Error first; the load shows it.
  if (Error) {
    txtErrorNo.Text(std::to_string(Error->Number));
    txtSource.Text(Error->Source);
    txtDescription.Text(Error->Description);
  }
  chkCodeType.Value(vb::vbChecked);
}

// All four arguments are strings, so a swapped pair still compiles: procedure code comes before
// module code.
void frmAutoDocError::ErrorData(const std::string& strProcCode, const std::string& strModCode,
                                const std::string& strLineNumber, const std::string& strParameters) {
  txtLineNumber.Text(strLineNumber);
  mstrModCode = strModCode;
  mstrProcCode = strProcCode;
  txtParameters.Text(strParameters);
  txtCode.Text(mstrModCode);
}

// Replaces the whole box, so text typed into it is lost, and a log written afterwards carries the
// code chosen here.
void frmAutoDocError::chkCodeType_Click() {
  vb::Try([&] { txtCode.Text(chkCodeType.Value() == vb::vbChecked ? mstrModCode : mstrProcCode); });
}

// Without an active project, or when asking for it raises, the folder stays empty and the bare
// file name is returned. The name is appended directly, so the folder has to end in its separator.
std::string frmAutoDocError::LogPath() {
  std::string folder;
  vb::Try([&] {
    if (gobjVBInstance && gobjVBInstance->ActiveVBProject())
      folder = GetPath(gobjVBInstance->ActiveVBProject()->FileName());
  });
  return folder + std::string(kLogName);
}

std::string frmAutoDocError::LogText() const {
  const std::string crlf = "\r\n";
  return "Error Number - " + txtErrorNo.Text() + crlf + crlf + "Source - " + txtSource.Text() + crlf + crlf +
         "Line Number - " + txtLineNumber.Text() + crlf + crlf + "Parameters - " + txtParameters.Text() + crlf +
         crlf + "Description - " + txtDescription.Text() + crlf + crlf + "Module? - " +
         (chkCodeType.Value() == vb::vbChecked ? "True" : "False") + crlf + crlf + "Code - " + crlf +
         txtCode.Text() + crlf;
}

void frmAutoDocError::cmdLog_Click() {
  // A log that could not be written must not be reported as created.
  vb::Guard("frmAutoDocError", "cmdLog_Click", [&] {
    // Taken once, so the message names the file that was written even if another project becomes
    // active meanwhile.
    const std::string path = LogPath();
    vb::WriteFileAtomic(vb::HostPath(path), vb::PlainText(LogText()));
    vb::MsgBox(vb::ShownPath(vb::HostPath(path)) + " created.", vb::vbInformation);
  });
}

// Each step has its own Try, so one that raises does not keep the rest from running. The order
// matters: the code box is placed first, then the buttons below it, then what hangs on them.
void frmAutoDocError::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // The offsets repeat the constructor's layout at the smallest size: 6855 - 1640 = 5215 for the
  // boxes, 6915 - 4020 = 2895 for the code box, and 3270 + 2895 + 165 = 6330 for the buttons.
  // Change both places together.
  const long w = Width() - 1640;
  step([&] { txtCode.Top(txtParameters.Top() + txtParameters.Height() + 60); });
  step([&] { txtCode.Height(Height() - 4020); });
  step([&] { cmdClose.Top(txtCode.Top() + txtCode.Height() + 165); });
  step([&] { cmdClose.Left(Width() - 1470); });
  step([&] { cmdLog.Top(cmdClose.Top()); });
  step([&] { cmdLog.Left(cmdClose.Left() - 1275); });
  step([&] {
    for (vb::Control* box : std::initializer_list<vb::Control*>{&txtErrorNo, &txtSource, &txtDescription,
                                                               &txtParameters, &txtCode})
      box->Width(w);
  });
  step([&] { txtLineNumber.Width(w - 2500); });
  step([&] { chkCodeType.Left(txtLineNumber.Left() + txtLineNumber.Width() + 120); });
  step([&] { lblDesc.Top(txtDescription.Top() + 75); });
  step([&] { lblCode.Top(txtCode.Top() + 75); });
}

void ShowAutoDocError(const vb::VbError& error, const AutoDocErrorData& data) {
  // Recorded first, so the error is in the transcript even if the window cannot be made.
  vb::TranscriptError(error);
  auto owned = std::make_unique<frmAutoDocError>();
  owned->Error = error;
  vb::Form& form = vb::Forms().Adopt(std::move(owned), nullptr);
  auto& window = static_cast<frmAutoDocError&>(form);
  // The window may be gone once the modal loop ends, so it is looked up again by handle rather
  // than through a reference that could dangle.
  const long handle = window.hWnd();
  auto release = [handle] {
    if (auto* still = dynamic_cast<vb::Form*>(vb::WindowFromHandle(handle))) vb::Unload(*still);
  };
  try {
    window.ErrorData(data.ProcCode, data.ModCode, data.LineNumber, data.Parameters);
    window.Show(vb::vbModal);
  } catch (...) {
    release();
    throw;
  }
  release();
}

}  // namespace qv
