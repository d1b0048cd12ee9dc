// The corpus check's own reading of VB source: lines, continued statements, tokens (string literals,
// comments and Rem, `:` separators, directives, labels and line numbers) and procedures. It is kept
// apart from the add-in's code model on purpose, so that the check does not share the tools' blind
// spots.
#pragma once

#include <string>
#include <vector>

namespace corpus {

struct Token {
  enum Kind { Word, Number, String, Comment, Colon, Punct };
  Kind kind;
  std::string text;
  // A blank (or the line's start) stands right before it: tells `x = .Y` (a With member) from
  // `a.b`. Not part of a token's identity.
  bool spaced = false;
  int column = 0;  // where it starts in the text tokenized, 0-based
  bool operator==(const Token& o) const { return kind == o.kind && text == o.text; }
};

// The file's lines without their line ends ("\r\n", "\n", or "\r" in a file whose lines end so),
// after a byte-order mark.
std::vector<std::string> SplitLines(const std::string& text);

// Whether the physical line goes on in the next one (` _` at its end).
bool Continues(const std::string& line);

// The tokens of one statement line (its continuation lines joined). A `'` or a `Rem` at a statement's
// start takes the rest of the line as one comment token.
std::vector<Token> Tokenize(const std::string& logicalText);

// One statement line: physical lines first..last, its tokens split at `:` separators.
struct LogicalLine {
  int first = 0, last = 0;  // physical line indexes, 0-based
  std::vector<Token> tokens;
  bool directive = false;              // `#If`, `#Else`, `#Const`...
  std::string label;                   // a label or line number in front of the first statement
  std::vector<std::vector<Token>> statements;  // without the label, the separators and the comment
  bool comment = false;                // ends in a comment
  std::string context;                 // the `#If` branches the line stands in, outermost first
  std::string block;                   // "TYPE" or "ENUM" for the members of one (and its End line)
};

struct Procedure {
  std::string name, kind;  // kind: "Sub", "Function", "Property Get", "Property Let", "Property Set"
  int title = 0, end = 0;  // logical line indexes of the (first) title and of the End statement
  std::string context;     // the branches the title stands in
  bool alternativeTitles = false;  // more than one title line (titles under #If ... #Else)
  std::string endKind;     // "SUB", "FUNCTION" or "PROPERTY" of its End statement; empty: none
};

struct Module {
  std::vector<std::string> lines;
  int header = 0;  // physical lines before the code: VERSION, BEGIN ... END, Object=, Attribute VB_*
  std::vector<LogicalLine> logical;
  std::vector<Procedure> procedures;
  // The procedure whose title..end range holds the logical line, or -1.
  std::vector<int> owner;
};

// Reads a module's file (or, with `fromPane`, a code window's text: no header).
Module Parse(const std::string& text, bool fromPane = false);

// The statement's tokens as one text, words upper-cased ("DIM A AS LONG").
std::string Join(const std::vector<Token>& tokens, bool upper = true);

// Whether the statement (label removed) declares local names: Dim, Static, Const, ReDim excluded.
bool IsDeclaration(const std::vector<Token>& statement);

// The names a declaration statement declares, upper-cased.
std::vector<std::string> DeclaredNames(const std::vector<Token>& statement);

// The declarators of a Dim/Static/Const statement, each as its own statement ("DIM A AS LONG"). A
// Dim or Static declarator without a type says its type: `Dim a(1)` is "DIM A ( 1 ) AS VARIANT".
std::vector<std::string> Declarators(const std::vector<Token>& statement);

// Upper-cased, as VB compares names.
std::string Upper(std::string s);

// A name as VB keys it: without its type character, upper-cased.
std::string NameKey(std::string name);

// Whether lines in the two `#If` contexts (LogicalLine::context) can be compiled together: not when
// they stand in different branches of one `#If` block.
bool Together(const std::string& a, const std::string& b);

// Whether `inner` sees what is declared in `outer`: the same branches, or `outer` holds `inner`.
bool Encloses(const std::string& outer, const std::string& inner);

// Whether the statement is a procedure title (Sub, Function or Property, any scope, Static).
bool IsTitle(const std::vector<Token>& statement);

// The parameters of a title statement: NameKey of each name, and the last word of its type ("" for
// none).
std::vector<std::pair<std::string, std::string>> Parameters(const std::vector<Token>& title);

// The type of a declarator or a title (the last word after its last As, upper-cased; "" for none).
std::string TypeOf(const std::vector<Token>& tokens);

}  // namespace corpus
