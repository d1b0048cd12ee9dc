// The project's Windows code page: the one place that decides it, and what it tells of text.
//
// VB text is held as the bytes the project's files hold, in the code page its author's Windows
// used. Every program takes it from QORVANETTE_CODEPAGE (a Windows code page number, such as 949);
// without it, from the ANSI code page Windows picks for the locale's language and territory,
// whatever the locale's character set (ko_KR.UTF-8 is 949, de_DE is 1252, C is 1252).
// In a double-byte code page (932, 936, 949, 950) a lead byte and the byte after it are one
// character; the byte after can be an ASCII letter or "\", so text is stepped by character,
// never by byte, wherever it is cut, cased, counted or compared. The helpers of Text.h and
// Strings.h follow the code page in force: UCase, LCase, IEquals, ICompare and the rest case and
// compare its letters (Ж/ж in 1251, Ａ/ａ in 932 ...) by character; IsNameLetter of a lead byte
// says the double-byte character it starts is a name letter, as VB takes them in names there;
// AnsiToUtf8, Utf8ToAnsi and InCodePage convert from and to the code page; Len, Mid, Left, Right,
// InStr and InStrRev count characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// The code page in force.
unsigned CodePage();
// The ANSI code page Windows picks for a locale name ("zh_TW.UTF-8", "ru_RU", "C").
unsigned CodePageOfLocale(std::string_view locale);
// For tests and programs that are told: 0 puts back the one from the environment.
void SetCodePage(unsigned codePage);
// Whether the code page has characters, and a converter here (iconv) that knows them.
bool IsKnownCodePage(unsigned codePage);
// The Windows code page of a font's Charset (128 is 932, 204 is 1251 ...); 0 for a Charset that
// names no code page of its own (0 ANSI, 1 DEFAULT, 2 SYMBOL, 255 OEM).
unsigned CodePageOfCharset(long charset);
// A project's own word on its code page (what its forms' fonts agree on): taken only where nothing
// else decides, QORVANETTE_CODEPAGE unset, no page set by the program, and the locale naming 1252
// (a Western or an English one, C, POSIX), which a project written on a Windows of another
// language was never in. True when it was taken.
bool TakeProjectsCodePage(unsigned codePage);
// Whether a project's own word would be taken now (TakeProjectsCodePage's conditions but the page).
bool ProjectMayNameCodePage();

bool IsDoubleByteCodePage();
// Whether the byte starts a character of two bytes in the code page in force.
bool IsLeadByte(char c);
// The length (1 or 2) of the character at `at`; a lead byte at the text's end is one alone.
std::size_t CharLengthAt(std::string_view text, std::size_t at);
// Where the character holding the byte at `at` starts (at itself but for a trail byte).
std::size_t CharStartOf(std::string_view text, std::size_t at);
// A caret's step back from `at` and on from it: a CR LF pair and a double-byte character are one
// step each, as in an edit box.
std::size_t CaretBefore(std::string_view text, std::size_t at);
std::size_t CaretAfter(std::string_view text, std::size_t at);
// The KeyAscii a typed character has: its byte, or for a double-byte character both bytes (lead *
// 256 + trail) as VB's Integer holds them, a negative number. `character` starts with it.
int KeyAsciiOf(std::string_view character);
// The bytes of the character a KeyAscii types.
std::string KeyAsciiText(int ascii);
// Whether a KeyAscii types a character into a text (not a control character, not DEL).
bool TypesText(int ascii);
// The byte offset at which the text's character `count` (0-based) starts; the text's length when
// it holds no more characters.
std::size_t ByteOfChar(std::string_view text, std::size_t count);
// How many characters the text holds.
std::size_t CharCount(std::string_view text);
// The text's first `count` characters, never half of one.
std::string_view FirstChars(std::string_view text, std::size_t count);
// The first of `bytes` in the text at or after `from` that is a character of its own, not the
// second byte of a double-byte one (a "\" there is no path separator).
std::size_t FindFirstOfByCharacter(std::string_view text, std::string_view bytes, std::size_t from = 0);
// The next "/" or "\\" at or after `from` that separates a Windows path's steps: a "/" is never a
// byte of a double-byte character, and a "\\" is no separator where it is the second byte of one
// in a step written in the code page (a step that is UTF-8 holds none such).
std::size_t FindPathSeparator(std::string_view path, std::size_t from = 0);
// The same for a path known to be the code page's (VB text as VB wrote it), whatever its bytes
// would read as in UTF-8: "ﾃｽﾄ表" (C3 BD C4 95 5C in 932) is one name, never "ýĕ" and a step.
std::size_t FindCodePageSeparator(std::string_view path, std::size_t from = 0);
// The greatest offset not past `at` at which a character starts, so a cut there splits none.
std::size_t CutNotPast(std::string_view text, std::size_t at);
// Whether the byte is a combining mark of the code page (a Thai vowel or tone mark written above
// or below its consonant, a Vietnamese tone mark, a Hebrew point, an Arabic vowel sign): it
// belongs to the letter before it in a name.
bool IsCombiningMark(char c);
// Whether the character at `at` extends the one before it, so that no cut comes between them:
// every combining mark, and the spacing vowels and joiners that do (Thai SARA AM, the half-width
// voiced sound marks of 932, Arabic's zero-width joiners).
bool ExtendsCharacterAt(std::string_view text, std::size_t at);
// The greatest offset not past `at` where a cut splits no character and takes no mark or spacing
// vowel from its letter (0 when the first letter's marks reach past `at`): every cut of a text at a
// length it may not pass (a box's MaxLength) goes here.
std::size_t CutWholeNotPast(std::string_view text, std::size_t at);
// Where a piece of text starting at `from` ends when it may reach to `at` at most: where a
// character starts, and never before one that extends the character before it (a mark, Thai
// SARA AM), the cut stepping back to the letter. A piece holds at least its first character with
// what extends it, even past `at`. Every cut of text at a width goes here.
std::size_t CutAtWidth(std::string_view text, std::size_t from, std::size_t at);

// The Unicode character the code-page character at `at` stands for, with its length; a byte
// that starts no character stands for its own value.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t& length);
// The code page's bytes for a Unicode character; none when it has no such character.
std::optional<std::string> CodePageBytes(char32_t cp);

// Case of one character (its bytes), by the code page's letters: anything else is returned as it is.
std::string_view UpperOfChar(std::string_view character, char (&buffer)[2]);
std::string_view LowerOfChar(std::string_view character, char (&buffer)[2]);
// The key a character is compared by without regard to case (Folded, Text.h).
std::string_view FoldOfChar(std::string_view character, char (&buffer)[2]);
// Whether the character at `at` is a letter of the code page (any double-byte character is a
// name letter too, as VB takes them in names there).
bool IsLetterAt(std::string_view text, std::size_t at);

// Where the name characters (IsNameChar) from `from` end, stepping by character: the byte after a
// lead byte is never asked alone.
std::size_t NameEnd(std::string_view text, std::size_t from);
// Where the name characters that end at `end` start, stepping back by character: a double-byte
// character whose second byte is a letter, a digit or "_" is taken whole, never half. An `end`
// inside a character is taken as that character's start. NameStart(text, at) < at says a name
// character stands just before `at`.
std::size_t NameStart(std::string_view text, std::size_t end);

// Where `find` first stands in `text` at or after the byte offset `from`, without regard to case;
// a match starts where a character does. npos when there is none.
std::size_t IFind(std::string_view text, std::string_view find, std::size_t from = 0);

// The first character of UTF-8 text the code page cannot hold, as UTF-8 (bytes that are no UTF-8
// are passed over); none when the code page holds it all.
std::optional<std::string> FirstCharacterNotInCodePage(std::string_view utf8);
// What a person typed (a console line, a script's word), in the code page: UTF-8 text under a
// UTF-8 locale, converted (bytes that are no UTF-8 taken as they are); an 8-bit locale's bytes,
// taken as they are. A character the code page
// cannot hold is refused, never turned into "?": TypedTextRefused names it.
std::optional<std::string> TypedText(std::string_view typed, bool localeIsUtf8);
// The message that refuses typed text, naming the first character the code page lacks as `shown`
// gives its UTF-8 (marked for the console to pass on as it is).
std::string TypedTextRefused(std::string_view typed, std::string (*shown)(std::string_view utf8));

}  // namespace vb
