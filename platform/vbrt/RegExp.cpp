/*
 * Runs VBScript-style regular expressions over PCRE2, answering only whether a text matches. The
 * setters just store the settings and mark the compiled state stale. The next Test compiles once
 * and reuses the result until the pattern or case setting changes, so a bad pattern raises its
 * error from Test, not from the setter. Failures of PCRE2 come out as VB errors.
 */
#include "RegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "VbError.h"

namespace vb {

namespace {

constexpr const char* kSource = "RegExp";

// The scripting engine's errors for the compile errors it tells apart; the rest are its general
// syntax error.
ErrNumber CompileErrorNumber(int code) {
  switch (code) {
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_INVALID:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
      return vbErrRegExpQuantifier;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
      return vbErrRegExpBracket;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
      return vbErrRegExpParenthesis;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
      return vbErrRegExpRange;
    default:
      return vbErrRegExpSyntax;
  }
}

const char* CompileErrorText(ErrNumber number) {
  switch (number) {
    case vbErrRegExpQuantifier:
      return "Unexpected quantifier";
    case vbErrRegExpBracket:
      return "Expected ']' in regular expression";
    case vbErrRegExpParenthesis:
      return "Expected ')' in regular expression";
    case vbErrRegExpRange:
      return "Invalid range in character set";
    default:
      return "Syntax error in regular expression";
  }
}

}  // namespace

// Owns the three PCRE2 objects as one. The free functions accept null, so a half-built one is
// released cleanly when Compile raises part-way.
struct RegExp::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  ~Compiled() {
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    pcre2_match_context_free(context);
  }
};

RegExp::RegExp() = default;
// Defaulted here, where Compiled is a complete type and can be deleted.
RegExp::~RegExp() = default;

void RegExp::Pattern(std::string_view v) {
  if (v == pattern_ && compiled_) return;
  pattern_.assign(v);
  stale_ = true;
}

void RegExp::IgnoreCase(bool v) {
  if (v == ignoreCase_) return;
  ignoreCase_ = v;
  stale_ = true;
}

void RegExp::MatchLimit(unsigned long v) {
  matchLimit_ = v;
  // The limit lives in the match context, not in the compiled code, so a change needs no
  // recompile.
  if (compiled_ && compiled_->context) pcre2_set_match_limit(compiled_->context, static_cast<uint32_t>(v));
}

void RegExp::Compile() {
  // Dropped first: after a failed compile nothing old is left to match with, and the next Test
  // tries again.
  compiled_.reset();
  auto c = std::make_unique<Compiled>();
  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  // Unknown escapes (\q) stand for the letter, as in the scripting engine.
  pcre2_set_compile_extra_options(cc, PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
  // Without PCRE2_UTF each byte is one character. An unset group's backreference matches empty, so
  // "\1(a)" matches "a"; "$" holds only at the very end, so "a$" does not match "a\n"; "[]" is a
  // class that matches nothing.
  uint32_t options = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS;
  if (ignoreCase_) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(), options, &error, &offset, cc);
  pcre2_compile_context_free(cc);
  if (!c->code) {
    ErrNumber number = CompileErrorNumber(error);
    Raise(number, kSource, CompileErrorText(number));
  }
  // Without the JIT (an unusual build) the interpreter runs the same pattern, only slower.
  pcre2_jit_compile(c->code, PCRE2_JIT_COMPLETE);
  c->match = pcre2_match_data_create_from_pattern(c->code, nullptr);
  c->context = pcre2_match_context_create(nullptr);
  if (!c->match || !c->context) Raise(vbErrOutOfMemory, kSource);
  pcre2_set_match_limit(c->context, static_cast<uint32_t>(matchLimit_));
  compiled_ = std::move(c);
  stale_ = false;
}

bool RegExp::Test(std::string_view text) {
  if (stale_ || !compiled_) Compile();
  int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, compiled_->match,
                       compiled_->context);
  // Zero also means a match: the match data was merely too small for all the groups.
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_JIT_STACKLIMIT)
    Raise(vbErrOutOfStackSpace, kSource, "Out of stack space");
  Raise(vbErrInternal, kSource, "Regular expression failed on the text");
}

}  // namespace vb
