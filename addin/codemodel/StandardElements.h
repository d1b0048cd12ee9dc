// A standard element's value ("<Date>", "<Username>" ...) put into the code of a template, an error
// handler or a module header.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The code with every `element` replaced by `value`. A value holding line breaks (a date format or
// an author stored with one) goes on as VB reads it where the element stands: in a comment, on a
// further comment line with the line's indent; in a string literal, as vbCrLf joined into the
// literal; in code, with a blank. In a string literal a quote of the value is doubled, as VB reads
// one quote of a text. So no setting ever adds a line of code or ends a literal.
std::string FillElement(std::string_view code, std::string_view element, std::string_view value);

}  // namespace qv
