#include "database/frmSQLFormatter.h"

#include <cctype>

#include "commands/Launchers.h"
#include "core/OptionKeys.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/OneLineSetting.h"
#include "core/modSettings.h"
#include "database/SQLFormatterBoxes.h"
#include "database/SqlQuoted.h"
#include "database/SqlWords.h"
#include "database/frmSQLFormatterOptions.h"
#include "host/frmTimerForm.h"
#include "vbrt/App.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmSQLFormatter";
constexpr const char* kWindowName = "SQL Formatter";
constexpr long kMinWidth = 9300;
constexpr long kMinHeight = 8055;
constexpr const char* kRtfHeader =
    "{\\rtf1\\ansi\\deff0\\adeflang1025{\\colortbl;\\red128\\green128\\blue128;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue0;\\red0\\green174\\blue0;\\red128\\green128\\blue128;}";

const bool registered = vb::RegisterFormClass<frmSQLFormatter>("frmSQLFormatter");

const bool kLauncher = RegisterLauncher<frmSQLFormatter>("Show_SQLFormatter", [](frmSQLFormatter& w, Launch&) {
  w.SetUpForm();
  return SetUpResult::Show;
});

std::string EmptyLines() {
  std::string lines;
  for (int i = 0; i < 174; ++i) lines += "\r\n";
  return lines;
}

// Every occurrence, without regard to case.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  if (vb::InStr(1, text, find, vb::vbTextCompare) > 0) text = vb::Replace(text, find, replacement, 1, -1, vb::vbTextCompare);
}

// The box's text as the body of a rich-text document: the characters rich text reserves are
// escaped so the box shows what was typed; CR starts a paragraph, and so does an LF alone, as
// pasted text often ends its lines. Each paragraph mark is followed by an LF, which the rich-text
// reader ignores, so that a -- comment is read to the end of its line only.
std::string RtfBody(const std::string& text) {
  std::string body;
  body.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == '{' || c == '}') body += '\\';
    if (c == '\r' || c == '\n') {
      body += "\\par \n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    body += c;
  }
  return body;
}

// For each character of a rich-text document as RtfBody builds it, whether the text it shows is
// quoted or commented. Quotes are read on that text, not on the document, where each backslash
// stands doubled and would end an E'..\'..' early: an escaped "\\", "\{" or "\}" is one
// character, "\par" a line break, any other control word and the group braces none. A character
// of the document that shows none takes the flag of the last one before it that does.
std::vector<bool> QuotedInDocument(const std::string& document, bool code) {
  constexpr size_t kNone = std::string::npos;
  std::string text;
  std::vector<size_t> shows(document.size(), kNone);  // the character of `text` each one shows
  const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (size_t i = 0; i < document.size();) {
    const char c = document[i];
    const char next = i + 1 < document.size() ? document[i + 1] : 0;
    if (c == '\\' && (next == '\\' || next == '{' || next == '}')) {
      shows[i] = shows[i + 1] = text.size();
      text += next;
      i += 2;
    } else if (c == '\\' && isAlpha(next)) {
      size_t end = i + 1;
      while (end < document.size() && isAlpha(document[end])) ++end;
      const bool paragraph = document.compare(i + 1, end - i - 1, "par") == 0;
      if (end < document.size() && document[end] == '-') ++end;
      while (end < document.size() && isDigit(document[end])) ++end;
      if (end < document.size() && document[end] == ' ') ++end;
      if (paragraph) {
        for (size_t k = i; k < end; ++k) shows[k] = text.size();
        text += '\n';
      }
      i = end;
    } else {
      if (c != '\\' && c != '{' && c != '}' && c != '\r' && c != '\n') {
        shows[i] = text.size();
        text += c;
      }
      i += c == '\\' && next ? 2 : 1;
    }
  }
  const std::vector<bool> quotedText = code ? SqlQuotedCharsInCode(text) : SqlQuotedChars(text);
  std::vector<bool> quoted(document.size());
  bool last = false;
  for (size_t i = 0; i < document.size(); ++i) {
    if (shows[i] != kNone) last = quotedText[shows[i]];
    quoted[i] = last;
  }
  return quoted;
}

// Every line break as CR LF: an LF alone ends a line as well.
std::string CrLfLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

frmSQLFormatter::frmSQLFormatter() : Form("frmSQLFormatter") {
  Caption("SQL Formatter");
  Move(500, 500, kMinWidth, kMinHeight);
  fraOptions.Caption("O&ptions");
  fraOptions.Move(60, 0, 9060, 975);
  lblLineLen.Caption("&Line Length:");
  lblLineLen.Move(120, 280, 1000, 255);
  txtLineLen.MaxLength(3);
  txtLineLen.Text("50");
  txtLineLen.Move(1140, 240, 500, 315);
  chkDeclareVariable.Caption("&Declare Variable");
  chkDeclareVariable.Move(1800, 260, 1700, 255);
  txtVar.MaxLength(255);
  txtVar.Text(SQLFormatterDefaultVariable);
  txtVar.Move(3540, 240, 1800, 315);
  chkContinuations.Caption("Li&ne Continuation");
  chkContinuations.Move(5500, 260, 1800, 255);
  chkQuotes.Caption("Double &Quotes to Single Quotes");
  chkQuotes.Move(120, 620, 3000, 255);
  txtOldSQL.MultiLine(true);
  txtOldSQL.Text(EmptyLines());
  txtOldSQL.Move(60, 1020, kMinWidth - 210, (kMinHeight - 2250) / 2);
  txtNewSQL.MultiLine(true);
  txtNewSQL.Text(EmptyLines());
  txtNewSQL.Move(60, txtOldSQL.Top() + txtOldSQL.Height() + 80, kMinWidth - 210, (kMinHeight - 2250) / 2);
  cmdFormat.Caption("Format &SQL");
  cmdFormat.Move(kMinWidth - 1380 - 1300, txtNewSQL.Top() + txtNewSQL.Height() + 100, 1215, 375);
  cmdClose.Caption("&Close");
  cmdClose.Move(kMinWidth - 1380, cmdFormat.Top(), 1215, 375);

  On(Load, &frmSQLFormatter::Form_Load);
  On(Resize, &frmSQLFormatter::Form_Resize);
  Activate.Bind([this] { vb::Try([&] { txtOldSQL.SetFocus(); }); });
  On(cmdFormat.Click, &frmSQLFormatter::cmdFormat_Click);
  On(cmdClose.Click, &frmSQLFormatter::cmdClose_Click);
  On(chkDeclareVariable.Click, &frmSQLFormatter::chkDeclareVariable_Click);
  txtOldSQL.Change.Bind([this] { ColourBox(txtOldSQL, true); });
  txtNewSQL.Change.Bind([this] { ColourBox(txtNewSQL, false); });
  WireLineLengthBox(*this, txtLineLen, 999);
  WireVariableBox(*this, txtVar);
}

void frmSQLFormatter::Form_Load() {
  menus.Loaded();
  CreateSQLItemsArray();
}

void frmSQLFormatter::CreateSQLItemsArray() {
  vb::Guard(kModule, "CreateSQLItemsArray", [&] {
    static const char* const kWords[] = {
        "SELECT", "FROM",    "WHERE", "INSERT", "UPDATE", "INTO",  "DELETE",   "VALUES", "ORDER", "GROUP",
        "HAVING", "ASC",     "DESC",  "CREATE", "DROP",   "TABLE", "VIEW",     "COLUMN", "INDEX", "DISTINCT",
        "AS",     "ALL",     "TOP",   "PERCENT", "WITH",  "TIES",  "BY",       "FOR",    "NULL",  "SET",
        "DEFAULT", "INNER",  "JOIN",  "LEFT",   "RIGHT",  "FULL",  "OUTER",    "IN"};
    keywords_.clear();
    for (const char* word : kWords) {
      std::string upper = word;
      keywords_.push_back({upper + " ", {upper, vb::LCase(upper), upper.substr(0, 1) + vb::LCase(upper.substr(1))}});
    }
  });
}

void frmSQLFormatter::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { txtOldSQL.Width(Width() - 210); });
  step([&] { txtNewSQL.Width(Width() - 210); });
  step([&] { txtOldSQL.Height((Height() - 2250) / 2); });
  step([&] { txtNewSQL.Height((Height() - 2250) / 2); });
  step([&] { txtNewSQL.Top(txtOldSQL.Top() + txtOldSQL.Height() + 80); });
  step([&] { cmdClose.Left(Width() - 1380); });
  step([&] { cmdFormat.Left(cmdClose.Left() - 1300); });
  step([&] { cmdFormat.Top(txtNewSQL.Top() + txtNewSQL.Height() + 100); });
  step([&] { cmdClose.Top(cmdFormat.Top()); });
}

void frmSQLFormatter::SetUpForm() {
  vb::Guard(kModule, "SetupForm", [&] {
    txtLineLen.Text(setting::SqlLineLength.Read());
    txtVar.Text(OneLineSetting(setting::SqlVariableName.Read()));
    chkDeclareVariable.Value(setting::SqlUseVariable.Read());
    chkQuotes.Value(setting::SqlDoubleQuotes.Read());
    chkContinuations.Value(setting::SqlContinuations.Read());
  });
}

long frmSQLFormatter::CountWords(const std::string& text) {
  return vb::Guard(kModule, "CountWords", 0L, [&] {
    long count = 0;
    bool inWord = false;
    for (char c : text) {
      if (c != ' ' && !inWord) ++count;
      inWord = c != ' ';
    }
    return count;
  });
}

std::string frmSQLFormatter::GetWord(const std::string& text, long wordNumber, long& startPosition) {
  return vb::Guard(kModule, "GetWord", std::string(), [&] {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ' || (i > 0 && text[i - 1] != ' ')) continue;
      if (++count != wordNumber) continue;
      size_t end = text.find(' ', i);
      startPosition = static_cast<long>(i) + 1;
      return text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    return std::string();
  });
}

void frmSQLFormatter::chkDeclareVariable_Click() {
  vb::Try([&] { txtVar.Enabled(chkDeclareVariable.Value() == vb::vbChecked); });
}

void frmSQLFormatter::cmdClose_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

void frmSQLFormatter::mnuSQLFormatter_Click() {
  vb::Try([&] {
    auto& options = vb::FormInstance<frmSQLFormatterOptions>();
    options.Show(vb::vbModal);
    vb::Unload(options);
    SetUpForm();
  });
}

void frmSQLFormatter::cmdFormat_Click() {
  bool redrawSuspended = false;
  bool formatted = vb::Guard(kModule, "cmdFormat_Click", false, [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    std::string sql = SqlOnOneLine(CrLfLineBreaks(txtOldSQL.Text()), chkQuotes.Value() == vb::vbChecked);
    if (vb::Trim(sql).empty()) return false;
    qv::SetRedraw(txtNewSQL, false);
    redrawSuspended = true;
    sql = formatter_.FormatCaps(sql, setting::SqlReservedWordsCase.Read() + 1, setting::SqlInitialCapsPosition.Read(),
                                setting::SqlTableNameCase.Read());
    const bool leftAlign = setting::SqlLeftAlign.Read() == 1;
    // A blank variable name would give "Dim  As String": it stands for the default name.
    std::string variable = vb::Trim(txtVar.Text()).empty() ? SQLFormatterDefaultVariable : txtVar.Text();
    txtNewSQL.Text(formatter_.FormatSQL(sql, vb::CLng(txtLineLen.Text()), chkContinuations.Value() == vb::vbChecked,
                                        variable, chkDeclareVariable.Value() == vb::vbChecked, leftAlign));
    return true;
  });
  if (!redrawSuspended) return;
  if (formatted) vb::Try([&] { txtNewSQL.SetFocus(); });
  vb::Try([&] { qv::SetRedraw(txtNewSQL, true); });
  if (!formatted) return;
  vb::Try([] { vb::SendKeys("{TAB}"); });
  vb::Try([] {
    // The clipboard ring takes the new clipboard text now rather than at its next tick.
    auto* timer = dynamic_cast<frmTimerForm*>(vb::Forms().Find("frmTimerForm"));
    if (timer && timer->UsingClipboardRing) timer->tmrTimer_Timer();
  });
}

void frmSQLFormatter::ColourBox(vb::RichTextBox& box, bool isInput) {
  if (colouring_) return;
  colouring_ = true;
  vb::Try([&] {
    if (isInput) {
      const bool blank = vb::Trim(box.Text()).empty();
      cmdFormat.Enabled(!blank);
      if (blank) box.Text(EmptyLines());
    }
    if (box.Text().empty()) return;
    vb::Screen().MousePointer = vb::vbHourglass;
    const long caret = box.SelStart();
    std::string marked =
        RTF_ProcessSQLKeyWords(std::string(kRtfHeader) + "{\\cf0 " + RtfBody(box.Text()) + "}}", !isInput);
    // A failed marking leaves the text as it stands rather than emptying the box.
    if (!marked.empty()) box.TextRTF(marked);
    box.SelStart(caret);
    box.SelLength(0);
    vb::Try([&] { box.SetFocus(); });
  });
  vb::Screen().MousePointer = vb::vbDefault;
  colouring_ = false;
}

std::string frmSQLFormatter::RTF_ProcessSQLKeyWords(std::string document, bool code) {
  return vb::Guard(kModule, "RTF_ProcessSQLKeyWords", std::string(), [&] {
    const long choice = setting::SqlReservedWordsCase.Read();
    if (choice < 0 || choice > 2) vb::Raise(9);  // no form for that choice
    const std::string name = setting::SqlVariableName.Read();
    // Quoted SQL and comments are shown as typed: no search key holds a quote or comment mark, and
    // the header and the paragraph marks of the document none either.
    const std::vector<bool> quoted = QuotedInDocument(document, code);
    return EditUnquoted(document, quoted, [&](std::string part) {
      for (const auto& keyword : keywords_)
        part = ReplaceSqlWords(part, keyword.SearchKey, "{\\cf2 " + keyword.Written[choice] + " }");
      static const char* const kLogical[3][3] = {{"AND", "OR", "NOT"}, {"and", "or", "not"}, {"And", "Or", "Not"}};
      for (int i = 0; i < 3; ++i)
        part = ReplaceSqlWords(part, std::string(kLogical[0][i]) + " ",
                               std::string("{\\cf1 ") + kLogical[choice][i] + " }");
      for (const char* op : {">", "<", "="}) ReplaceAll(part, op, std::string("{\\cf1 ") + op + "}");
      // The declaration line reads Dim, the name and As String, with Dim and As String in blue; its
      // text stays as the formatter wrote it.
      ReplaceAll(part, "DIM " + name + " {\\cf2 AS }STRING", "{\\cf2 Dim }" + name + "{\\cf2  As String}");
      return part;
    });
  });
}

}  // namespace qv
