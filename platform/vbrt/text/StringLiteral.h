// VB's string literals, as code, form files and scripts write them: the text between double
// quotes, each quote inside written twice ("Say ""Hi""" is the text Say "Hi"). The one quoter and
// the one reader of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vb {

// The text as a literal, so that whatever the text holds, a reader gets back that text and
// nothing else.
std::string QuotedLiteral(std::string_view text);
// The text as it stands between a literal's quotes: each quote in it written twice. The one place
// a quote is doubled, for VB's literals and for the other formats that quote by the same rule (a
// spreadsheet's field, a data link's value). A quote is never a second byte of a double-byte
// character, so a byte's walk finds only whole ones.
std::string DoubledQuotes(std::string_view text);

// The literal whose opening quote is at `at`: its text, each doubled quote made one, with `at`
// moved past its closing quote. False, `at` left as it was, when no quote closes it.
bool ReadLiteral(std::string_view source, std::size_t& at, std::string& text);

// The text of a value that is one whole literal ("a ""b""" gives a "b"); the value itself when it
// is not one.
std::string UnquotedLiteral(std::string_view value);

}  // namespace vb
