// What each command of the corpus check must keep, as comparisons of a module's file before and
// after the command. Each returns the differences found; none means the module is right.
#pragma once

#include <string>
#include <vector>

namespace corpus {

struct Difference {
  int line = 0;      // 1-based line of the file (the first file's where both exist), 0: the module
  std::string what;  // what is wrong
  std::string before, after;
};
using Differences = std::vector<Difference>;

// Byte for byte.
Differences CompareIdentical(const std::string& before, const std::string& after);

// Line numbering alone: the same lines, numbers only in front of statements inside procedure
// bodies (no label, Dim, continuation, directive, title or line outside a procedure), each
// number followed by a blank and the line's own text.
Differences CompareNumbered(const std::string& before, const std::string& after);

// Code Maintenance's "Invert LineNumbers": a module whose procedures carry line numbers has them
// all taken off (the tokens otherwise unchanged); any other is numbered as CompareNumbered says. A
// number followed by a colon ("77:") is a label of the user's: it counts as no line number, and stays.
// Run twice, a module without numbers comes back byte for byte; one with numbers keeps its tokens.
Differences CompareInverted(const std::string& before, const std::string& after);
Differences CompareInvertedTwice(const std::string& before, const std::string& after);

// Indenting: only blanks change (leading ones, and those the indenter re-spaces before separators
// and trailing comments), never a token; each procedure's title keeps its column, and its End
// statement stands at the level of the code around the procedure wherever its title was written:
// column 1 outside #If blocks, column 1 or its title's inside one.
Differences CompareIndented(const std::string& before, const std::string& after);

// Comments removed: the code's tokens, statement by statement, are unchanged.
Differences CompareWithoutComments(const std::string& before, const std::string& after);

// Move Declarations: the same procedures; in each, the same statements in the same order and
// directive branches, the same declarations each in its own branch, no name declared twice in a
// branch where it was not before; the code outside procedures unchanged.
Differences CompareDeclarationsMoved(const std::string& before, const std::string& after);

// Sort Procedures: every procedure still there once, in its own directive branch, every non-blank
// line still there as often as before, the directives still paired.
Differences CompareProceduresSorted(const std::string& before, const std::string& after);

// Sort Lines: every line still there as often as before.
Differences CompareLinesSorted(const std::string& before, const std::string& after);

// A code generator's result: the same procedures (name and kind) in the same order, no procedure
// that exits or ends as another kind more often than before, no label defined twice in a
// procedure more often than before.
Differences CompareGenerated(const std::string& before, const std::string& after);

// The Subs and Functions, without an On Error statement, whose End lies more than 1000 lines below
// their title: the standard error handlers look for the end no further, so the Auto Coder leaves each
// as it was and says so in the error window. Their names, in the module's order.
std::vector<std::string> ProceduresBeyondEndSearch(const std::string& text);

// Each named procedure's lines, title to End, the same in both texts.
Differences CompareProceduresKept(const std::string& before, const std::string& after,
                                  const std::vector<std::string>& names);

// The Auto Coder's first run with a standard handler kind: every Sub and Function without an On Error
// statement has one, whatever the indent of its title and End, but those the handlers leave alone:
// a Friend one, one written on one line, one whose End shares its line with code, one titled in #If branches, one
// defined twice (the IDE's name finds the first copy only), and `refused` (its End too far below).
Differences CompareHandlersGiven(const std::string& before, const std::string& after,
                                 const std::vector<std::string>& refused);

// A second Auto Coder run: only the values of header fields ("'*  Name : ...") may change.
Differences CompareHeadersRefreshed(const std::string& before, const std::string& after);

// Split Line, Join Lines, Format Procedure: the module's tokens, statement by statement, unchanged
// wherever its lines are broken; comments character for character (`exactComments`) or but for
// runs of blanks and trailing blanks.
Differences CompareTokens(const std::string& before, const std::string& after, bool exactComments);
Differences CompareTokensExact(const std::string& before, const std::string& after);
Differences CompareTokensFormatted(const std::string& before, const std::string& after);

// Line numbers added to and removed from a selection: the tokens given back, line numbers in front
// of statements apart (removing takes the numbers the code had, too).
Differences CompareTokensUnnumbered(const std::string& before, const std::string& after);

// Auto With: every statement means the same, `.member` read as the innermost With's object
// followed by the member; With and End With themselves are no statements.
Differences CompareWithExpanded(const std::string& before, const std::string& after);

// Code pasted in: every directive, label, statement and comment of the original still there, in
// its procedure, unchanged and in its order, whatever now stands between them.
Differences CompareCodeKept(const std::string& before, const std::string& after);

}  // namespace corpus
