// What the run time asks of Unicode about the characters the code pages hold: which of them are
// marks, which extend the character before them, and the composed spelling of typed text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vb {

// A combining mark (a Thai tone mark, a Hebrew point, a Vietnamese tone mark): a name holds it.
bool IsMarkCharacter(char32_t cp);
// Whether the character belongs to the one before it on screen, so that no cut of text may come
// between them: every combining mark, and the spacing vowels and joiners that extend a letter
// (Thai SARA AM, the half-width voiced sound marks of 932, Arabic's zero-width joiners).
bool ExtendsCharacterBefore(char32_t cp);
// The columns the character takes at a terminal: none for a mark drawn on the one before it or an
// invisible format character (ZWJ, ZWNJ), two for the wide and fullwidth characters of East Asian
// scripts (ideographs, kana, Hangul, fullwidth forms), one for the rest.
int TerminalColumnsOf(char32_t cp);
// The characters composed, as people mean them whatever the spelling that reached us: "ο" with a
// separate acute is "ό", "e" with a circumflex and a grave is "ề".
std::u32string Composed(std::u32string_view text);
// One character as its base letter and marks (itself when it has no such spelling).
std::u32string Decomposed(char32_t cp);
// The canonical combining class of a character: 0 for a letter, the class of a mark that orders
// it among the marks of its letter (a Hebrew dagesh 21 comes after a patah 17).
int CombiningClassOf(char32_t cp);

// The length of the UTF-8 sequence at `i` with its code point, or 0 for a byte that starts none
// (ASCII, or bytes that are no UTF-8): the shortest form only, no surrogate, nothing beyond U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, unsigned& cp);
// Whether the text is UTF-8 throughout (ASCII is).
bool IsUtf8(std::string_view text);

}  // namespace vb
