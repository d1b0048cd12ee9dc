// Text as VB holds it: std::string of Windows-1252 bytes, never transcoded. Case rules cover the
// whole Windows-1252 set (é/É, š/Š, ÿ/Ÿ ...), since identifiers and captions are compared that way.
#pragma once

#include <string>
#include <string_view>

namespace vb {

char UpperChar(char c);
char LowerChar(char c);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Comparison without regard to case, as VB compares identifiers and Option Compare Text does.
bool IEquals(std::string_view a, std::string_view b);
int ICompare(std::string_view a, std::string_view b);  // <0, 0, >0
bool IStartsWith(std::string_view text, std::string_view prefix);
bool IEndsWith(std::string_view text, std::string_view suffix);

// For ordered and hashed containers keyed by VB names.
struct ILess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return ICompare(a, b) < 0; }
};

// Line ends as VB writes them.
inline constexpr std::string_view vbCrLf = "\r\n";
inline constexpr std::string_view vbCr = "\r";
inline constexpr std::string_view vbLf = "\n";
inline constexpr std::string_view vbTab = "\t";
inline constexpr std::string_view vbNullString = "";

}  // namespace vb
