// Text as VB holds it: std::string of the bytes of the project's code page (CodePage.h: 1252, 1251,
// 932, 949 ...), never transcoded. Case rules cover every letter of that code page (é/É, š/Š, ÿ/Ÿ in
// 1252, ж/Ж in 1251, ａ/Ａ in 932 ...), character by character, since identifiers and captions are
// compared that way; a double-byte character is never cased or folded byte by byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vbrt/text/Unicode.h"  // IsUtf8

namespace vb {

char UpperChar(char c);
char LowerChar(char c);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
// The text as a search without regard to case compares it: the letters the case commands take one
// to another are one (i, I, ı and İ in 1254, since Upper Case takes ı to I and Lower Case İ to i;
// σ, ς and Σ in 1253), each character keeping its length.
std::string Folded(std::string_view text);
char FoldedChar(char c);

// Comparison without regard to case, as VB compares identifiers and Option Compare Text does; in a
// page with marks, canonically (one name however its letters are spelled: PageText.h).
bool IEquals(std::string_view a, std::string_view b);
int ICompare(std::string_view a, std::string_view b);  // <0, 0, >0
bool IStartsWith(std::string_view text, std::string_view prefix);
// Where `text` goes on past `prefix` when it starts with it without regard to case (IStartsWith),
// or npos. In a page with marks either can spell a letter another way (á whole, or a and an acute),
// so what follows a name's spelling of a control's name need not start at the name's length.
std::size_t IPrefixEnd(std::string_view text, std::string_view prefix);
bool IEndsWith(std::string_view text, std::string_view suffix);

// The key a hashed container of VB names is keyed by: one for every spelling of a name a
// comparison without regard to case takes as one (IEquals): LCase, and in a page with marks the
// name's letters decomposed, marks in canonical order (khách with á whole, or a and an acute).
std::string NameKey(std::string_view name);
// The key of a word as a search with Match Case compares it: one for every spelling of its letters
// in a page with marks (khách with á whole, or a and an acute), case kept; elsewhere its bytes.
std::string MatchCaseKey(std::string_view word);

// For ordered and hashed containers keyed by VB names.
struct ILess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return ICompare(a, b) < 0; }
};

// Names as VB reads them: a letter of the code page (A-Z, a-z and the code page's own letters, such
// as é, ö, ß, š, Œ, µ in 1252; any double-byte character), then letters, digits, "_" and combining
// marks (a Thai tone mark, a Vietnamese one in 1258). A name that holds "ö" is one name, never two. Asked of one byte, these say what the character that byte starts
// is: ask them of a character's first byte only (a second byte can be "\" or a letter), or step
// with NameEnd and NameStart (CodePage.h).
bool IsNameLetter(char c);
bool IsNameChar(char c);
// A whole name: a letter, then letters, digits and "_" (no length limit of its own).
bool IsName(std::string_view text);

// The plain text tests the tools share. A blank is Chr(32), as Trim takes it away.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }  // 0 to 9 only, never another script's digits
// The white space between the words of a VB statement.
inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
// Nothing but blanks, or nothing at all: the text Trim leaves empty (a tab is no blank).
bool IsBlankText(std::string_view text);
// The text without the blanks and tabs at either end.
std::string_view TrimBlanksTabs(std::string_view text);
// The statement's first word, upper case: the name characters after its leading blanks and tabs
// ("" when it begins with anything else). `after` gets where the text after the word starts.
std::string FirstWordUpper(std::string_view statement, std::size_t* after = nullptr);
// The text between single quotes, as messages name a file or a template.
std::string SingleQuoted(std::string_view text);

// Line ends as VB writes them.
inline constexpr std::string_view vbCrLf = "\r\n";
inline constexpr std::string_view vbCr = "\r";
inline constexpr std::string_view vbLf = "\n";
inline constexpr std::string_view vbTab = "\t";
inline constexpr std::string_view vbNullString = "";

// Text in the code page as UTF-8, and back; a character the code page lacks becomes "?", and bytes
// that are no UTF-8 pass unchanged. Only for what crosses to a UTF-8 terminal: text inside stays in
// the code page and files are never transcoded.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
// Whether any byte of the text is above ASCII (0x80 and up).
bool HasHighBytes(std::string_view text);
// UTF-8 text (what the host and its programs hand over) in the code page; nothing when a
// character is not in the code page or the text is no UTF-8.
std::optional<std::string> InCodePage(std::string_view utf8);

}  // namespace vb
