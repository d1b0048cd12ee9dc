// Text as a message shows it on the terminal this program's console reaches: the controls a name
// or a project's line could hold shown as `ls -b` shows them, never passed to the terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vb {

// A path, or VB text that quotes one or a line of a project, as a message shows it: each control
// character shown as `ls -b` shows it (\t, \n, \r, \a, \b, \v, \f, the rest as \ooo: ESC is \033),
// so that a name never clears the screen, retitles the window or forges a line of the transcript;
// "\" itself is left alone, being the separator of Windows paths. What is a control depends on
// what reaches the terminal (`Terminal`):
//  - CodePageAsUtf8: the console prints the code page as UTF-8 (qvide's under a UTF-8 locale),
//    where its five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
//    controls of those numbers. There ShownPath marks a host path kept as UTF-8 for want of a
//    code-page spelling (PathText), which would print as the code page's reading of its bytes,
//    between kVerbatimStart and kVerbatimEnd, for the console to pass on as it is;
//  - Utf8: the bytes go as they are to a UTF-8 terminal, as `ls` prints them there: a character
//    passes unless it is a C1 control, and bytes that are no UTF-8 are shown as bytes;
//  - EightBit: the bytes go as they are to a terminal of an 8-bit character set, where 0x80-0x9F
//    are the C1 controls: a UTF-8 character holding one is shown as its bytes.
// Every message that names a host path or quotes a project's line names it through these; every
// program of the system shows names so, on its own terminal (ConsoleTerminal).
enum class Terminal { CodePageAsUtf8, Utf8, EightBit };
std::string ShownText(std::string_view text, Terminal terminal);
std::string ShownText(std::string_view text);  // on ConsoleTerminal()
// A message as it reaches the console: what a person typed or a project holds, quoted in it, shown
// as ShownText shows it, while a name ShownPath marked for the console passes as it was marked
// (on a terminal the console does not print the code page to, as the name's UTF-8 without marks).
// Messages are whole strings here: a typed NUL is shown, and cuts nothing after it.
std::string ShownMessage(std::string_view message);
// What this program's standard streams reach: Utf8 or EightBit by the locale, unless the program
// said it prints the code page as UTF-8 (qvide's console does, under a UTF-8 locale).
Terminal ConsoleTerminal();
void SetConsolePrintsCodePageAsUtf8();
// The marks around a name the console passes on as it is (see Terminal): bytes ShownText never
// leaves in a name, being controls. A name is marked only by MarkedName, which puts this run's own
// key, made at random, after the start mark: bytes a project or a store holds between the two
// marks are never taken for a name, however they read, and show as any other text does.
inline constexpr char kVerbatimStart = '\x0E', kVerbatimEnd = '\x0F';
// UTF-8 text, its controls shown already, marked as a name for the console.
std::string MarkedName(std::string_view shownUtf8);
// What lies between a start and an end mark: the name, where MarkedName marked it; none otherwise.
std::optional<std::string_view> NameMarked(std::string_view between);
// The marked name that starts at `start` of `text` (a kVerbatimStart): its length, marks included;
// none where no name MarkedName marked starts there.
std::optional<std::size_t> MarkedNameAt(std::string_view text, std::size_t start);
// Text as it leaves the program by any other way than the console (a file, another program's
// command line): the names marked for the console as the bytes they are, the marks dropped; any
// other byte, a project's own 0x0E and 0x0F among them, as it is.
// Whatever writes the text a message or a window holds out of the program passes it through this.
std::string PlainText(std::string_view text);

// Whether a byte is one of the C1 controls of an 8-bit character set (0x80-0x9F).
inline bool IsC1(unsigned char b) { return b >= 0x80 && b <= 0x9F; }
// Bytes as `ls -b` shows those that are no character: "\343\203".
std::string OctalBytes(std::string_view bytes);

}  // namespace vb
