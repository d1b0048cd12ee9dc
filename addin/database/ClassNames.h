// Names and default values as the DB Class Generator writes them into VB code: every name a valid
// VB name, every default a VB literal of the property's type or nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The text as a VB name: each run of characters a name cannot hold (a blank, "-", "]" ...) becomes
// one "_" between the words round it and goes at either end; a text that does not then begin with
// a letter gets "Column" in front ("1st" gives Column1st). A VB name comes back as it is.
std::string VbNameOf(std::string_view text);

// The VB literal of a column default (as the column list holds it: 'U''SA', 0, Now(), NULL ...) for
// a property of the VB type: nothing when the type has none for it (NULL for a Long, a text over
// two lines, a call such as nextval(...), 99999 for an Integer, 1e39 for a Single, 9e999 for a
// Variant, a fifth decimal for a Currency), so the default is left out. A number type reads a
// number in quotes ('5', '2.75') or a hex whole number, signed too (0x10, -0x10), as that number;
// a Variant a hex one. A Currency default is written with "@", so that its digits are not read as
// a Double's first. A whole number beyond a Long for a Variant is written as a Decimal
// (CDec("...")), and a fraction of a second of a Date is added to its literal, so that VB holds
// the value the column holds.
// Types the generator does not know take the default with its single quotes made double ones.
// wholeNumberColumn: the column holds whole numbers (a bigint, which a Variant property holds), so
// a Variant reads a quoted one as that number too, as the column stores it.
std::optional<std::string> VbDefaultLiteral(std::string_view defaultValue, std::string_view vbType,
                                            bool wholeNumberColumn = false);

}  // namespace qv
