// PageText: text of the project's code page, walked only by character.
//
// A project's text is the bytes of its Windows code page (CodePage.h). In a double-byte page the
// second byte of a character can be any of 0x40 to 0x7E: a letter, "\", "_", "[", "]", "|" (表 is
// 95 5C, 年 is 94 4E); in the pages with combining marks (874, 1255, 1256, 1258) a letter is
// followed by its marks (Tiền is T i ê and a grave). A byte walk over such text reads half a
// character as an ASCII one, or cuts a mark from its letter. PageText offers no such walk: it has
// no operator[], no size and no byte iterators. Its walks are
//   - Chars(): each character, a lead byte with its trail;
//   - Letters(): each letter with the marks and spacing vowels that extend it;
// and a PageChar tells what its character is (Is('"'), Ascii()) without a byte of a double-byte
// character ever answering for it. Bytes() hands the text over whole, for what copies, writes or
// hashes it; a caller that walks those bytes says why where it does.
//
// Text compares canonically: a letter precomposed and the same letter as its base and marks, the
// marks in any order that spells the same letter (dagesh and patah in 1255, shadda and fatha in
// 1256), are one text. CanonicalKey gives what two such spellings share; FindCanonical finds one
// spelling in another, a hit starting and ending where a letter does, never between a letter and
// its mark. The name matchers (IEquals, ICompare: Text.h) compare by the same key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// One character of code-page text: a byte alone, or a lead byte with its trail.
class PageChar {
 public:
  PageChar(std::string_view bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}
  // The character's own bytes, whole.
  std::string_view Bytes() const { return bytes_; }
  // Where it starts in its text (a byte offset).
  std::size_t Offset() const { return offset_; }
  // Where the next character starts.
  std::size_t End() const { return offset_ + bytes_.size(); }
  // Whether the character is this ASCII character: the second byte of a double-byte one never is.
  bool Is(char ascii) const { return bytes_.size() == 1 && bytes_[0] == ascii; }
  // The character when it is ASCII (below 0x80); '\0' for any other.
  char Ascii() const {
    return bytes_.size() == 1 && static_cast<unsigned char>(bytes_[0]) < 0x80 ? bytes_[0] : '\0';
  }

 private:
  std::string_view bytes_;
  std::size_t offset_;
};

class PageText {
 public:
  // A walk of the text: by character, or by letter with the marks that extend it.
  class Walk {
   public:
    class iterator {
     public:
      iterator(std::string_view text, std::size_t at, bool letters, bool doubleByte)
          : text_(text), at_(at), letters_(letters), doubleByte_(doubleByte) {}
      PageChar operator*() const;
      iterator& operator++();
      bool operator!=(const iterator& other) const { return at_ != other.at_; }
      bool operator==(const iterator& other) const { return at_ == other.at_; }

     private:
      std::size_t Next() const;
      std::string_view text_;
      std::size_t at_;
      bool letters_, doubleByte_;
    };
    iterator begin() const { return {text_, from_, letters_, doubleByte_}; }
    iterator end() const { return {text_, text_.size(), letters_, doubleByte_}; }

   private:
    friend class PageText;
    Walk(std::string_view text, std::size_t from, bool letters, bool doubleByte)
        : text_(text), from_(from), letters_(letters), doubleByte_(doubleByte) {}
    std::string_view text_;
    std::size_t from_;
    bool letters_, doubleByte_;
  };

  explicit PageText(std::string_view text);

  // The characters from `from` (a character's start) on.
  Walk Chars(std::size_t from = 0) const { return {text_, from, false, doubleByte_}; }
  // The letters from `from` on, each with the marks after it; a mark with no letter before it
  // stands alone.
  Walk Letters(std::size_t from = 0) const { return {text_, from, true, doubleByte_}; }
  // The character that starts at `at`.
  PageChar CharAt(std::size_t at) const {
    return {std::string_view(text_.data() + at, doubleByte_ ? CharLength(at) : 1), at};
  }
  // The letter with its marks that starts at `at`.
  PageChar LetterAt(std::size_t at) const;
  // Whether the text from `at` (a character's start) begins with `ascii`, without regard to case.
  bool AsciiAt(std::size_t at, std::string_view ascii) const;
  // The text between two character starts.
  std::string_view Between(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
  // Where the text ends: past its last character.
  std::size_t End() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  std::size_t CharCount() const;
  // The text whole, for what copies, writes or hashes it; not to be walked a byte at a time.
  std::string_view Bytes() const { return text_; }

 private:
  std::size_t CharLength(std::size_t at) const;
  std::string_view text_;
  // Whether the page in force has characters of two bytes: a walk of a single-byte page's text
  // steps a byte at a time without asking the page of each one.
  bool doubleByte_;
};

// How a canonical comparison takes case: as it is (Match Case), as LCase puts it (the order of
// names), or as a search without regard to case folds it (Folded, Text.h).
enum class CaseRule { AsIs, Lower, Folded };

// Whether a text of the page in force can be spelled more than one way (the page has combining
// marks): elsewhere a canonical comparison is one of bytes.
bool HasCanonicalSpellings();
// What every spelling of the text shares: its letters decomposed, marks in canonical order, case
// as `rule` takes it. Code points, so that two keys order as the texts' characters do.
std::u32string CanonicalKey(std::string_view text, CaseRule rule);
// Whether `a` and `b` are one text canonically.
bool CanonicallyEqual(std::string_view a, std::string_view b, CaseRule rule);

// Where `text` goes on past a spelling of `prefix` at its start, canonically; nothing when it
// does not start with one. The end is a letter's start (or the text's end), never between a letter
// and its mark.
std::optional<std::size_t> CanonicalPrefixEnd(std::string_view text, std::string_view prefix, CaseRule rule);

// A hit of FindCanonical: where it starts and where it ends (byte offsets, each a letter's start
// or the text's end).
struct PageHit {
  std::size_t start, end;
};
// The first spelling of `find` in `text` that starts at or after `from` and ends at or before
// `limit`, canonically; `wholeWord` takes only a hit with no name character on either side.
std::optional<PageHit> FindCanonical(std::string_view text, std::string_view find, std::size_t from,
                                     std::size_t limit, CaseRule rule, bool wholeWord = false);

// The spelling `text` already gives a name: the letters of the first whole word of it that is
// `name` canonically without regard to case, each in the case `name` has it, or `name` itself
// when there is none. What a tool writes from typed text takes it, so that one name is not
// written two ways.
std::string SpellingIn(std::string_view text, std::string_view name);

}  // namespace vb
