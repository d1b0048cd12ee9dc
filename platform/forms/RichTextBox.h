// RichTextBox: text with a colour per character, read and written as RTF. The reader knows the
// RTF the add-in writes and RichEdit's own: groups, \colortbl, \cfN, \par, \line, \tab, \'hh,
// \uN, escaped braces and backslashes; other destinations (font table, stylesheet, \*) are
// skipped and other control words ignored.
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"

namespace vb {

class RichTextBox : public EditControl {
 public:
  RichTextBox(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "RichTextBox"; }

  // New text takes the default colour (black).
  using EditControl::Text;
  void Text(std::string v) override;
  std::string TextRTF() const;
  // Replaces the text and its colours from RTF; Change when the text differs.
  void TextRTF(std::string_view rtf);
  // The colour at the start of the selection; setting it colours the selection and what is
  // typed next.
  long SelColor() const;
  void SelColor(long color);
  // The colour of each character, for tests and the documentor.
  const std::vector<long>& Colors() const { return colors_; }

  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 protected:
  void ReplaceRange(long start, long length, std::string_view text) override;

 private:
  long ColorAt(long start, long length) const;
  std::vector<long> colors_;
  long insertColor_ = 0;
  long insertColorAt_ = -1;  // the caret position insertColor_ was set for
};

// The text and per-character colours RTF stands for; exposed for tests.
struct RtfContent {
  std::string Text;
  std::vector<long> Colors;
};
RtfContent ReadRtf(std::string_view rtf);
std::string WriteRtf(const std::string& text, const std::vector<long>& colors, const StdFont& font);

}  // namespace vb
