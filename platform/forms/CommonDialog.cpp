/*
 * Carries the dialog's properties to the user driver and its text answer back into them. The Show
 * methods go through Ask, which builds the request and settles what a cancel means; they then
 * parse the answer for their kind. An empty optional from Ask means cancelled, and the properties
 * stay as they were.
 */
#include "forms/CommonDialog.h"

#include "vbrt/runtime/MsgBox.h"
#include "vbrt/text/NameText.h"
#include "forms/Internal.h"
#include "vbrt/text/Text.h"

namespace vb {

std::optional<std::string> CommonDialog::Ask(DialogKind kind) {
  CommonDialogRequest request;
  request.Kind = kind;
  request.DialogTitle = DialogTitle;
  request.Filter = Filter;
  request.FilterIndex = FilterIndex;
  request.InitDir = InitDir;
  request.FileName = FileName;
  request.Flags = Flags;
  auto answer = ShowCommonDialog(request);
  // Raised before a caller touches any property, so an error handler still sees the old values.
  if (!answer && CancelError) Raise(cdlCancel, "CommonDialog", "Cancel was selected.");
  return answer;
}

// A name typed without an extension gets DefaultExt, as the Windows dialog adds it.
void CommonDialog::TakeFile(const std::string& path) {
  FileName = path;
  size_t cut = vb::LastPathSeparator(path);
  FileTitle = cut == std::string::npos ? path : path.substr(cut + 1);
  // The dot is sought in the title, not the path, so a dotted folder does not count. With
  // DefaultExt "txt", "C:\v1.2\report" becomes "C:\v1.2\report.txt" and the title "report.txt". A
  // path that ends in a separator has an empty title and gets nothing added.
  if (!DefaultExt.empty() && !FileTitle.empty() && FileTitle.find('.') == std::string::npos) {
    std::string ext = DefaultExt[0] == '.' ? DefaultExt : "." + DefaultExt;
    FileName += ext;
    FileTitle += ext;
  }
}

void CommonDialog::ShowOpen() {
  if (auto answer = Ask(DialogKind::Open)) TakeFile(*answer);
}

void CommonDialog::ShowSave() {
  if (auto answer = Ask(DialogKind::Save)) TakeFile(*answer);
}

void CommonDialog::ShowColor() {
  // "&HFF" gives 255; text that is not a number raises a type mismatch and leaves Color alone.
  if (auto answer = Ask(DialogKind::Color)) Color = static_cast<long>(ParseNumber(*answer));
}

void CommonDialog::ShowFont() {
  auto answer = Ask(DialogKind::Font);
  if (!answer) return;
  std::vector<std::string> parts;
  std::string name;
  // The parentheses give the answer the call form SplitCall expects: "Arial,12,bold" yields
  // "Arial", "12" and "bold".
  SplitCall("(" + *answer + ")", name, parts);
  // An empty answer still splits into one empty part, so the name itself has to be tested.
  if (parts.empty() || parts[0].empty()) Raise(vbErrInvalidPropertyValue, "CommonDialog");
  FontName = parts[0];
  // Bold and italic are off unless named, while a missing or empty size, as in "Arial,,bold",
  // keeps the current one.
  FontBold = FontItalic = false;
  if (parts.size() > 1 && !parts[1].empty()) FontSize = ParseNumber(parts[1]);
  for (size_t i = 2; i < parts.size(); ++i) {
    if (IEquals(parts[i], "bold")) FontBold = true;
    if (IEquals(parts[i], "italic")) FontItalic = true;
  }
}

// The answer is not used, but a cancel still raises the error when CancelError is set.
void CommonDialog::ShowPrinter() { Ask(DialogKind::Printer); }

std::optional<std::string> CommonDialog::Property(std::string_view name) const {
  auto is = [&](std::string_view n) { return detail::Is(name, n); };
  if (is("DialogTitle")) return DialogTitle;
  if (is("Filter")) return Filter;
  if (is("FilterIndex")) return std::to_string(FilterIndex);
  if (is("InitDir")) return InitDir;
  if (is("FileName")) return FileName;
  if (is("FileTitle")) return FileTitle;
  if (is("DefaultExt")) return DefaultExt;
  if (is("Flags")) return std::to_string(Flags);
  if (is("CancelError")) return BoolText(CancelError);
  if (is("Color")) return std::to_string(Color);
  if (is("FontName")) return FontName;
  if (is("FontSize")) return NumText(FontSize);
  if (is("FontBold")) return BoolText(FontBold);
  if (is("FontItalic")) return BoolText(FontItalic);
  return Control::Property(name);
}

}  // namespace vb
