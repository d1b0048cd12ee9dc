#include "vbrt/runtime/RegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <map>
#include <mutex>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

constexpr const char* kSource = "RegExp";

// PCRE2's character tables with the code page's letter pairs (é/É, š/Š, ÿ/Ÿ ...), so that a
// caseless expression folds case as VB's text compare does; its default tables pair ASCII letters
// only. The character classes (\w, \d, \s, [:alpha:] ...) stay ASCII, as the scripting engine
// has them. Layout as pcre2_maketables builds it: lower-case map, case-flip map, the class bit
// maps (space, xdigit, digit, upper, lower, word, graph, print, punct, cntrl), the type bits.
// One set for each code page a program has had in force, kept for good: a compiled expression
// reads the tables it was compiled with whenever it matches.
const unsigned char* CodePageTables() {
  static std::mutex guard;
  static std::map<unsigned, std::array<unsigned char, 1088>> byCodePage;
  const std::lock_guard<std::mutex> lock(guard);
  const unsigned codePage = CodePage();
  auto found = byCodePage.find(codePage);
  if (found != byCodePage.end()) return found->second.data();
  std::array<unsigned char, 1088>& t = byCodePage[codePage];
  unsigned char* lcc = t.data();
  unsigned char* fcc = lcc + 256;
  unsigned char* cbits = fcc + 256;
  unsigned char* ctypes = cbits + 320;
  enum { kSpace = 0, kXdigit = 32, kDigit = 64, kUpper = 96, kLower = 128, kWord = 160, kGraph = 192,
         kPrint = 224, kPunct = 256, kCntrl = 288 };
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const unsigned char lower = static_cast<unsigned char>(LowerChar(c));
    const unsigned char upper = static_cast<unsigned char>(UpperChar(c));
    lcc[i] = lower;
    fcc[i] = lower != i ? lower : upper;
    const bool asciiUpper = i >= 'A' && i <= 'Z', asciiLower = i >= 'a' && i <= 'z';
    const bool digit = i >= '0' && i <= '9';
    const bool space = i == ' ' || (i >= '\t' && i <= '\r');
    const bool alnum = asciiUpper || asciiLower || digit;
    const bool graph = i > ' ' && i < 0x7F;
    auto set = [&](int map, bool on) {
      if (on) cbits[map + i / 8] |= static_cast<unsigned char>(1u << (i & 7));
    };
    set(kSpace, space);
    set(kXdigit, digit || (i >= 'A' && i <= 'F') || (i >= 'a' && i <= 'f'));
    set(kDigit, digit);
    set(kUpper, asciiUpper);
    set(kLower, asciiLower);
    set(kWord, alnum || i == '_');
    set(kGraph, graph);
    set(kPrint, graph || i == ' ');
    set(kPunct, graph && !alnum);
    set(kCntrl, i < ' ' || i == 0x7F);
    ctypes[i] = static_cast<unsigned char>((space ? 0x01 : 0) | (asciiUpper || asciiLower ? 0x02 : 0) |
                                           (asciiLower ? 0x04 : 0) | (digit ? 0x08 : 0) |
                                           (alnum || i == '_' ? 0x10 : 0));
  }
  return t.data();
}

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

struct RegExp::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  unsigned codePage = 0;
  // In a double-byte code page the expression and the text are matched as UTF-8, by character:
  // "." takes a whole character, a match never begins at a second byte, and IgnoreCase folds
  // letters only, where the bytes alone would take a second byte "G" for "g" (Big5 果 for 沾).
  bool byCharacter = false;
  ~Compiled() {
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    pcre2_match_context_free(context);
  }
};

RegExp::RegExp() = default;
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
  if (compiled_ && compiled_->context) pcre2_set_match_limit(compiled_->context, static_cast<uint32_t>(v));
}

void RegExp::Compile() {
  compiled_.reset();
  auto c = std::make_unique<Compiled>();
  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  // Unknown escapes (\q) stand for the letter, as in the scripting engine.
  pcre2_set_compile_extra_options(cc, PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
  pcre2_set_character_tables(cc, CodePageTables());
  uint32_t options = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS;
  if (ignoreCase_) options |= PCRE2_CASELESS;
  c->codePage = CodePage();
  c->byCharacter = IsDoubleByteCodePage();
  const std::string pattern = c->byCharacter ? AnsiToUtf8(pattern_) : pattern_;
  if (c->byCharacter) options |= PCRE2_UTF;
  int error = 0;
  PCRE2_SIZE offset = 0;
  c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, cc);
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
  if (stale_ || !compiled_ || compiled_->codePage != CodePage()) Compile();
  std::string converted;
  if (compiled_->byCharacter) {
    converted = AnsiToUtf8(text);
    text = converted;
  }
  int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, compiled_->match,
                       compiled_->context);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_JIT_STACKLIMIT)
    Raise(vbErrOutOfStackSpace, kSource, "Out of stack space");
  Raise(vbErrInternal, kSource, "Regular expression failed on the text");
}

}  // namespace vb
