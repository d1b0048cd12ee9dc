/*
 * Converts between RTF and plain text with one colour per character, and keeps those colours in
 * step as a rich text control is edited. Loading RTF runs a single-pass reader whose text and
 * colour list replace the control's own; saving builds the RTF again from text_, colors_ and the
 * font. Edits arrive through ReplaceRange, which must leave colors_ with one entry per character
 * of text_, since both are indexed by the same positions. A pending insert colour, valid at one
 * position only, decides what new text there looks like.
 */
#include "forms/RichTextBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/Internal.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Is;

namespace {

// VB colours are &HBBGGRR.
long Rgb(long r, long g, long b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// Scans a view it does not own, so the RTF must outlive the reader. Read moves the result out and
// leaves pos_ at the end, so a reader serves for one call.
class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : s_(rtf) {}

  RtfContent Read() {
    // What a group inherits and its closing brace undoes; a colour or skip set inside braces
    // therefore ends with them.
    struct State {
      long color = 0;
      bool skip = false;
      bool colorTable = false;
      int uc = 1;
    };
    std::vector<State> stack{State{}};
    long r = 0, g = 0, b = 0;
    bool anyPart = false;
    int pendingSkip = 0;  // characters standing in for the last \uN
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      State& st = stack.back();
      if (c == '{') {
        stack.push_back(st);
        ++pos_;
        // The push can reallocate the stack and leave st dangling, so the new state is reached
        // through back(). Groups nested in a skipped one copy the flag.
        if (pos_ + 1 < s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == '*') stack.back().skip = true;
        continue;
      }
      if (c == '}') {
        // The bottom state stays even when closing braces outnumber opening ones, so stack.back()
        // is valid throughout.
        if (stack.size() > 1) stack.pop_back();
        ++pos_;
        continue;
      }
      if (c == '\r' || c == '\n') {
        ++pos_;
        continue;
      }
      if (c != '\\') {
        ++pos_;
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        if (st.colorTable) {
          if (c == ';') {
            // An entry without components is stored as -1, keeping its place. "{\colortbl
            // ;\red255\green0\blue0;}" gives -1, 255, so \cf1 means 255.
            table_.push_back(anyPart ? Rgb(r, g, b) : -1);
            r = g = b = 0;
            anyPart = false;
          }
          continue;
        }
        if (!st.skip) Emit(c, st.color);
        continue;
      }
      // A control symbol or word.
      ++pos_;
      if (pos_ >= s_.size()) break;
      char n = s_[pos_];
      if (!std::isalpha(static_cast<unsigned char>(n))) {
        ++pos_;
        if (n == '\'') {
          int byte = 0;
          if (pos_ + 2 <= s_.size()) byte = static_cast<int>(std::strtol(std::string(s_.substr(pos_, 2)).c_str(), nullptr, 16));
          pos_ += 2;
          if (pendingSkip > 0) {
            --pendingSkip;
            continue;
          }
          if (!st.skip && !st.colorTable) Emit(static_cast<char>(byte), st.color);
        } else if (n == '\\' || n == '{' || n == '}') {
          if (!st.skip && !st.colorTable) Emit(n, st.color);
        } else if (n == '~') {
          if (!st.skip && !st.colorTable) Emit(' ', st.color);
        } else if (n == '\r' || n == '\n') {
          if (!st.skip && !st.colorTable) Emit("\r\n", st.color);
        }
        continue;
      }
      std::string word;
      while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) word += s_[pos_++];
      bool hasNumber = false;
      long number = 0;
      size_t numStart = pos_;
      if (pos_ < s_.size() && (s_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
        ++pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        number = std::strtol(std::string(s_.substr(numStart, pos_ - numStart)).c_str(), nullptr, 10);
        hasNumber = true;
      }
      // One space after a control word ends it and is not text: "\cf2 red" yields "red", while a
      // second space would be kept.
      if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
      if (word == "colortbl") {
        st.colorTable = true;
      } else if (st.colorTable) {
        if (word == "red") r = number, anyPart = true;
        if (word == "green") g = number, anyPart = true;
        if (word == "blue") b = number, anyPart = true;
      } else if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
                 word == "header" || word == "footer" || word == "generator" || word == "listtable") {
        st.skip = true;
      } else if (word == "cf") {
        long index = hasNumber ? number : 0;
        // Index 0, an index outside the table and an entry of -1 all fall back to black.
        st.color = index > 0 && index < static_cast<long>(table_.size()) && table_[index] >= 0 ? table_[index] : 0;
      } else if (word == "par" || word == "line") {
        if (!st.skip) Emit("\r\n", st.color);
      } else if (word == "tab") {
        if (!st.skip) Emit('\t', st.color);
      } else if (word == "uc") {
        st.uc = static_cast<int>(number);
      } else if (word == "u") {
        long code = number < 0 ? number + 65536 : number;
        if (!st.skip) Emit(code < 256 ? static_cast<char>(code) : '?', st.color);
        pendingSkip = st.uc;
      }
    }
    return std::move(out_);
  }

 private:
  // Text and Colors grow together here, so they keep equal length; a CR LF pair takes two colour
  // entries.
  void Emit(char c, long color) {
    out_.Text += c;
    out_.Colors.push_back(color);
  }
  void Emit(const char* s, long color) {
    for (; *s; ++s) Emit(*s, color);
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::vector<long> table_;
  RtfContent out_;
};

}  // namespace

RtfContent ReadRtf(std::string_view rtf) { return RtfReader(rtf).Read(); }

// The body is built first because the colour table, which precedes it in the output, is known only
// once every character has been seen.
std::string WriteRtf(const std::string& text, const std::vector<long>& colors, const StdFont& font) {
  std::vector<long> table;
  auto indexOf = [&](long color) {
    auto it = std::find(table.begin(), table.end(), color);
    // Numbers start at 1, since the lone ';' opening the written table takes slot 0.
    if (it != table.end()) return static_cast<int>(it - table.begin()) + 1;
    table.push_back(color);
    return static_cast<int>(table.size());
  };
  std::string body;
  int current = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    int index = indexOf(i < colors.size() ? colors[i] : 0);
    if (index != current) {
      body += "\\cf" + std::to_string(index) + " ";
      current = index;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      body += "\\par\r\n";
      // The pair becomes one \par, which the reader turns back into CR LF, both in the colour in
      // force for the CR.
      ++i;
    } else if (c == '\r' || c == '\n') {
      body += "\\par\r\n";
    } else if (c == '\\' || c == '{' || c == '}') {
      body += '\\';
      body += static_cast<char>(c);
    } else if (c == '\t') {
      body += "\\tab ";
    } else if (c >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", c);
      body += hex;
    } else {
      body += static_cast<char>(c);
    }
  }
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 " + font.Name + ";}}\r\n{\\colortbl ;";
  for (long color : table)
    out += "\\red" + std::to_string(color & 0xFF) + "\\green" + std::to_string((color >> 8) & 0xFF) + "\\blue" +
           std::to_string((color >> 16) & 0xFF) + ";";
  // \fs counts half points, so a size of 8.25 gives 16.5 and is written as 17.
  out += "}\r\n\\pard\\f0\\fs" + std::to_string(static_cast<long>(std::lround(font.Size * 2))) +
         (font.Bold ? "\\b" : "") + (font.Italic ? "\\i" : "") + " " + body + "}\r\n";
  return out;
}

RichTextBox::RichTextBox(Form* form, std::string name, Placement placement)
    : EditControl(form, std::move(name), placement) {
  multiLine_ = true;
}

void RichTextBox::ReplaceRange(long start, long length, std::string_view text) {
  // The colour must be picked before colors_ changes, as ColorAt looks at the characters about to
  // be replaced.
  long color = ColorAt(start, length);
  EditControl::ReplaceRange(start, length, text);
  colors_.erase(colors_.begin() + start, colors_.begin() + start + length);
  colors_.insert(colors_.begin() + start, text.size(), color);
  insertColor_ = color;
  // Moving the pending position past the new text lets the next insertion there carry on in the
  // same colour.
  insertColorAt_ = start + static_cast<long>(text.size());
}

// New text takes the colour set for the caret, else that of the first character it replaces,
// else that of the character before it, as RichEdit takes the format.
long RichTextBox::ColorAt(long start, long length) const {
  if (insertColorAt_ == start) return insertColor_;
  if (length > 0) return colors_[start];
  if (start > 0) return colors_[start - 1];
  return colors_.empty() ? 0 : colors_[0];
}

void RichTextBox::Text(std::string v) {
  // Set before the base call, so that a replacement at position 0 takes black instead of the old
  // first character's colour.
  insertColor_ = 0;
  insertColorAt_ = 0;
  EditControl::Text(std::move(v));
}

std::string RichTextBox::TextRTF() const { return WriteRtf(text_, colors_, Font()); }

void RichTextBox::TextRTF(std::string_view rtf) {
  RtfContent content = ReadRtf(rtf);
  // Compared before text_ is overwritten. RTF that differs only in colour raises no Change, and
  // when Change does run, the colours and caret are already in place.
  bool changed = content.Text != text_;
  text_ = std::move(content.Text);
  TextChanged();
  colors_ = std::move(content.Colors);
  anchor_ = caret_ = 0;
  insertColorAt_ = -1;
  if (changed) Change();
}

long RichTextBox::SelColor() const {
  long s = SelStart();
  // With a selection its first character counts; ColorAt with length 0 could give the character
  // before it.
  if (SelLength() > 0) return colors_[s];
  return ColorAt(s, 0);
}

void RichTextBox::SelColor(long color) {
  long s = SelStart(), l = SelLength();
  std::fill(colors_.begin() + s, colors_.begin() + s + l, color);
  // With nothing selected the fill does nothing and only this remains: after 255 is set at caret
  // 3, ReplaceRange(3, 0, "d") colours the "d" 255 and moves the pending position to 4.
  insertColor_ = color;
  insertColorAt_ = s;
}

std::optional<std::string> RichTextBox::Property(std::string_view name) const {
  if (Is(name, "TextRTF")) return TextRTF();
  if (Is(name, "SelColor")) return std::to_string(SelColor());
  return EditControl::Property(name);
}

std::string RichTextBox::Describe() const { return Quote(text_) + DescribeSelection() + (locked_ ? " locked" : ""); }

}  // namespace vb
