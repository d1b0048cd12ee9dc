// The common dialog control: ShowOpen, ShowSave, ShowColor, ShowFont, ShowPrinter ask the user
// driver. Cancel leaves FileName (or Color, font) as it was, or raises error 32755 when
// CancelError is set.
#pragma once

#include <string>

#include "forms/Control.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"

namespace vb {

inline constexpr long cdlCancel = 32755;

class CommonDialog : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "CommonDialog"; }

  std::string DialogTitle;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitDir;
  std::string FileName;
  std::string FileTitle;  // the file's name without its folder, set by Open and Save
  std::string DefaultExt;
  long Flags = 0;
  bool CancelError = false;
  long Color = 0;
  std::string FontName = "MS Sans Serif";
  double FontSize = 8.25;
  bool FontBold = false;
  bool FontItalic = false;

  void ShowOpen();
  void ShowSave();
  // The answer is the colour as a number (decimal or &H hex).
  void ShowColor();
  // The answer is "Name,Size[,bold][,italic]".
  void ShowFont();
  void ShowPrinter();

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  std::optional<std::string> Ask(DialogKind kind);
  void TakeFile(const std::string& path);
};

}  // namespace vb
