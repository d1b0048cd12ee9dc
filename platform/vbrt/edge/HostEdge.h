// The edge between the machine's text and the project's. Inside every program of the system, text
// is a std::string in the project's code page (CodePage.h). The machine's text crosses here, once,
// each way, and each place it comes from holds one kind of text:
//  - the terminal (typed lines, a script read under the locale, the command-line words of qvreg
//    and qvss, all that is printed) speaks the locale's character set, whatever it is: UTF-8,
//    EUC-JP, KOI8-R ... (LocaleCharset). Typed bytes that are no whole character of it, or a
//    character the code page lacks, are refused by name, never stored as stray bytes or "?".
//    Under C or POSIX (ASCII) and a locale that names no character set, the terminal's bytes are
//    taken as the code page's, as they always were;
//  - names on disk and the arguments naming them: UTF-8 where their bytes are UTF-8, else the code
//    page's own bytes, whatever the locale (fs::path is that side: HostPath makes one, PathText
//    and HostText of Paths.h bring one back);
//  - the settings store holds the code page, as the add-in's SaveSetting wrote it and REGEDIT4
//    text carries it: qvreg converts its words and what it prints;
//  - the source-control store holds the code page too, as the add-in names its items and qvss
//    converts its words (platform/vss);
//  - zip entry names, ODBC drivers' SQL, names and values, and unixODBC's files hold UTF-8
//    (Utf8Text): each is converted where it is read or written (platform/zip, platform/ado);
//  - the help compiler is handed its files under names of ASCII and UTF-8 (platform/help).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vb {

// Text as the terminal speaks it, in the locale's character set: a type of its own, so that code-
// page text cannot reach the terminal, nor terminal text the project, without crossing here.
struct TerminalText {
  std::string bytes;
};

// Whether the terminal's text is converted (its character set is named, and is not ASCII).
bool TerminalConverts();
// For a program whose messages cross here: unless the terminal's text is as it is, messages name a
// host path in its code-page spelling, or marked as the UTF-8 it is (ShownPath), so that the
// whole message converts from the code page. True when it converts.
bool SetUpTerminalEdge();

// What a person typed (a line at the console, a script's word, an argument of qvreg or qvss), in
// the code page; none when it holds bytes that are no whole character of the locale's character
// set or a character the code page lacks, with the message that refuses it by name in `refusal`.
std::optional<std::string> FromTerminal(const TerminalText& typed, std::string& refusal);
// A word of a command line (qvreg's, qvss's) in the code page; raises error 5 with the refusal.
std::string TypedWord(const std::string& word);
// The same, for text known to be UTF-8 (a script that starts with a byte order mark).
std::optional<std::string> FromUtf8Typed(std::string_view typed, std::string& refusal);

// Code-page text as the terminal shows it. A character the locale's character set lacks is shown
// as its code-page bytes, as before the conversion, never as "?".
TerminalText ToTerminal(std::string_view codePage);
// UTF-8 text (a host name with no code-page spelling) as the terminal shows it.
TerminalText Utf8ToTerminal(std::string_view utf8);
// Code-page text as a terminal shows it: converted as ToTerminal converts it, then every control
// that would reach the terminal (C0 but the line feed and a carriage return before it, DEL, a C1
// control of Unicode or of the terminal's set, a code-page byte of a character the set lacks that
// is one) shown as `ls -b` shows its bytes there. What is printed at a terminal goes through this;
// what goes to a file or a program keeps its bytes (ToTerminal).
TerminalText ShownAtTerminal(std::string_view codePage);
// The same for UTF-8 text (a host name with no code-page spelling).
TerminalText Utf8ShownAtTerminal(std::string_view utf8);
// Code-page text quoted in a message of a program without qvide's console (qvreg, qvss): its
// controls shown as ShownText shows them, then converted for the terminal.
TerminalText ShownOnTerminal(std::string_view codePage);

// Text of a store or program that holds UTF-8 (the zip archive's entry names, the SQL an ODBC
// driver is sent and the names and values it gives, unixODBC's files): a type of its own, so that
// code-page text cannot reach such a store, nor its text the project, without crossing here. Made
// from bytes only by name (Utf8Text(bytes)), where they come from such a store.
struct Utf8Text {
  Utf8Text() = default;
  explicit Utf8Text(std::string utf8) : bytes(std::move(utf8)) {}
  std::string bytes;
  friend bool operator==(const Utf8Text&, const Utf8Text&) = default;
};

// Text of such a store in the code page where it has a spelling; bytes that are no UTF-8, or a
// character the code page lacks, are kept as they are, never turned into "?".
std::string FromUtf8Side(const Utf8Text& text);
// A name a driver gives (a column's or a table's, as a result labels it or a catalog lists it; a
// type's as a source declares it), in the code page, for what VB code names it by and a list shows.
// A character the code page lacks becomes "?", as the ANSI calls of Windows' ODBC hand it to VB: a
// tool goes on with the rest of the table, and what turns the name into code (the DB Class
// Generator's names) drops the "?" as it drops any other character a VB name cannot hold; what
// queries a table by its name keeps the driver's own beside it. Bytes that are no UTF-8 are kept as
// they are, but a lead byte that makes no character with the byte after it, which is "?".
std::string NameFromUtf8Side(const Utf8Text& name);
// The length (1 or 2) of the character at `at` of text that need not be the code page's (bytes a
// driver gave): as CharLengthAt, but a lead byte before a byte no double-byte code page takes as a
// second one (below 0x40: a quote, a blank, a digit) is one alone, and the quote stays a quote.
std::size_t PairedCharLengthAt(std::string_view text, std::size_t at);
// Code-page text for such a store (SQL sent to a driver, a zip entry's name): its UTF-8 spelling.
Utf8Text ToUtf8Side(std::string_view codePage);
// VB text that may carry a store's text as its UTF-8 bytes (a data source's or a table's name,
// which FromUtf8Side keeps so where the code page has no spelling for it; SQL written with the
// UTF-8 of its names and literals): its side is known from nothing but its bytes. Text that is
// UTF-8 as a whole and holds a character the code page lacks goes as it is (a store's text is kept
// so for no other reason), any other as ToUtf8Side spells it; the one place that reads a
// side from bytes, for the one kind of text that carries no other mark.
Utf8Text CarriedToUtf8Side(std::string_view vbText);

}  // namespace vb
