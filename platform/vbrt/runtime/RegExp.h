// RegExp: the scripting run time's regular-expression object, as far as the add-in uses it:
// Pattern, IgnoreCase, Global and Test.
//
// The syntax is the scripting engine's, which is JavaScript's (ECMAScript 3): character classes
// \d \w \s and their negations, \b, anchors ^ $, groups (...) and (?:...), look-ahead (?= (?!,
// alternation, the greedy and lazy quantifiers * + ? {n,m} and *? +? ?? {n,m}?, escapes \xhh and
// \uhhhh, back references \1..\9. It is compiled by PCRE2 in the modes that make it read as the
// scripting engine reads it:
//  - \u is a Unicode escape and \x takes exactly two hex digits (PCRE2_ALT_BSUX);
//  - a back reference to a group that has not matched matches the empty text (MATCH_UNSET_BACKREF);
//  - $ matches only at the very end (DOLLAR_ENDONLY), as there is no Multiline property here;
//  - the text is the bytes of the line in the project's code page, as the IDE hands it: one
//    character a byte in a single-byte code page; in a double-byte one, expression and text are
//    matched as UTF-8, so that a character is never taken apart;
//  - IgnoreCase pairs the code page's letters (é/É, š/Š, Ａ/ａ ...), as VB's text compare does,
//    for the code page in force when Test runs.
// PCRE2 accepts some syntax the scripting engine rejects (look-behind, possessive quantifiers,
// named groups); such a pattern works instead of failing, which no caller relies on either way.
//
// Errors as the scripting engine numbers them: 5017 "Syntax error in regular expression" (and its
// neighbours 5018-5021 for the cases it tells apart), raised by Test when the pattern does not
// compile. A pattern that needs too much backtracking on one text (the match limit, a setting of
// the object) raises 28 "Out of stack space", which is what the scripting engine gave when a
// pattern ran away; a test therefore always ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vbrt/errors/VbError.h"

namespace vb {

inline constexpr ErrNumber vbErrRegExpSyntax = 5017;
inline constexpr ErrNumber vbErrRegExpQuantifier = 5018;
inline constexpr ErrNumber vbErrRegExpBracket = 5019;
inline constexpr ErrNumber vbErrRegExpParenthesis = 5020;
inline constexpr ErrNumber vbErrRegExpRange = 5021;
inline constexpr ErrNumber vbErrOutOfStackSpace = 28;

class RegExp {
 public:
  RegExp();
  ~RegExp();
  RegExp(const RegExp&) = delete;
  RegExp& operator=(const RegExp&) = delete;

  const std::string& Pattern() const { return pattern_; }
  void Pattern(std::string_view v);
  bool IgnoreCase() const { return ignoreCase_; }
  void IgnoreCase(bool v);
  // Test looks for the first match only, whatever Global says.
  bool Global() const { return global_; }
  void Global(bool v) { global_ = v; }

  // How much backtracking one Test may do before it gives up with error 28.
  static constexpr unsigned long kDefaultMatchLimit = 1000000;
  unsigned long MatchLimit() const { return matchLimit_; }
  void MatchLimit(unsigned long v);

  // Whether the pattern matches anywhere in the text. The pattern is compiled on the first Test
  // after it or IgnoreCase changed, so setting both before every Test costs nothing.
  bool Test(std::string_view text);

 private:
  struct Compiled;
  void Compile();

  std::string pattern_;
  bool ignoreCase_ = false;
  bool global_ = false;
  unsigned long matchLimit_ = kDefaultMatchLimit;
  std::unique_ptr<Compiled> compiled_;
  bool stale_ = true;
};

}  // namespace vb
