// File names as Windows compares them and as a message shows them.
//
// Comparing. VB writes names into its files in the code page and in any case; a checkout on Linux
// holds them in UTF-8, some tools in decomposed form (an "o" followed by a combining acute accent
// for "ó"), and an editor may save a project file as UTF-8. Two spellings name one file when
// their folded forms meet:
//  - letters of the code page compare without regard to case, as IEquals folds them;
//  - a letter followed by a combining accent is the accented letter of the code page, where the
//    code page has one;
//  - a name whose bytes are UTF-8 (beyond ASCII) is read as UTF-8, any other as code-page text,
//    as a new name is made (Paths.h): so a code-page name meets the UTF-8 spelling of its text,
//    and two UTF-8 names meet only as UTF-8. Their bytes read as the code page would fold bytes
//    inside a character ("\xE3\x83\x8E" and "\xE3\x83\x9E", two different letters, hold
//    a code-page capital and its small letter), so that reading of a UTF-8 name meets only
//    itself: a name spelled as the UTF-8 of those same bytes is found as written (Paths.cpp).
// Characters the code page lacks compare as they are.
//
// Finding (HostPath, Paths.h). Each component of a path is looked for as written, then in its
// UTF-8 spelling, then as each entry of its folder whose name folds to the same form, in the
// order of their bytes. Where two entries spell one name (a checkout of a Windows repository
// holding "Modules" and "modules", or "Form1.frm" and "FORM1.FRM"), each is followed in that
// order until the whole path is found; the first path found wins. When none leads all the way,
// the path is the one that got furthest on disk (the first of those) with the rest as written.
// A host path ("/home/...") is the host's own spelling: a component on disk as written is taken
// as it is, so that a folder beside it in another case (a second checkout) is never entered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vb {

// The folded form of a name, from its one reading (see above).
std::u32string FoldedName(std::string_view name);

// Whether two names are spellings of one name (see above).
bool SameNameFolded(std::string_view a, std::string_view b);
// A host path ("/" separating) folded a step at a time: each name has its own reading, so a
// folder's UTF-8 name and a file's code-page name in one path each fold as they are.
std::u32string FoldedPath(const std::filesystem::path& path);

// Whether two paths (Windows or host, as the add-in holds them) name one file as the file system
// finds them: the same file (device and inode) where both are on disk; where neither is, the same
// name folded, in the same folder where their folders are on disk.
bool SameFileName(std::string_view a, std::string_view b);

// Which of many names first names one file with a given name, as SameFileName answers asked of
// each name in turn, at the cost of asking it of the few that can: the names whose file was that
// file (device and inode) when the index was made, and those whose folder and name, or whole path,
// fold as its own do. A name whose file was written anew since (a new inode under the same name,
// as a Get or a save leaves it) is still found through its folder and name; a link is found
// through what it leads to as well.
class FileNameIndex {
 public:
  explicit FileNameIndex(std::vector<std::string> names);
  // The position of the first name that SameFileName finds the same as `name`, if any.
  std::optional<std::size_t> Find(std::string_view name) const;

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::vector<std::size_t>> byKey_;  // positions, rising
};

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
// as ShownText shows it, while a name ShownPath marked for the console passes as it was marked.
// Messages are whole strings here: a typed NUL is shown, and cuts nothing after it.
std::string ShownMessage(std::string_view message);
// A host path: its own bytes where they reach the terminal as they are (Utf8, EightBit), as `ls`
// prints them; its code-page spelling (PathText) on a console that prints the code page.
std::string ShownPath(const std::filesystem::path& path);
// Text from the host that names its files (a path typed on the command line, a loader's report),
// shown as ShownPath shows a path.
std::string ShownHostText(std::string_view host);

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
// Text as it leaves the program by any other way than the console (a file, another program's
// command line): the names marked for the console as the bytes they are, the marks dropped; any
// other byte, a project's own 0x0E and 0x0F among them, as it is.
// Whatever writes the text a message or a window holds out of the program passes it through this.
std::string PlainText(std::string_view text);

}  // namespace vb
