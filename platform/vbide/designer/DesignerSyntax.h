// The designer block's line syntax, shared by the reader and the writer (not part of the interface).
#pragma once

#include <string>
#include <string_view>

#include "vbide/designer/ControlClasses.h"
#include "vbide/designer/PropertyValue.h"

namespace vbide::syntax {

// The value part of a property line ("   Caption         =   " and what follows), read.
struct FileValue {
  std::string text;     // the value without its comment: "\"frmMain.frx\":0000", "-1", "&H8000000F&"
  std::string comment;  // after the apostrophe: "True", "Windows Default"
  PropKind kind = PropKind::Raw;
  PropertyValue value;
};
FileValue ParseFileValue(std::string_view afterEquals);

// A number as a designer file writes it: decimal with sign, point and exponent, or &H / &O with an
// optional trailing &. Not vb::CDbl's reading: the file's point is "." in every locale, it has no
// group separators, and &H / &O text of up to 8 / 11 digits is a Long whatever its size (VB's
// reading makes &HFFFF an Integer, -1; a designer's &H0000FFFF& is 65535).
bool ParseNumber(std::string_view text, double& out);

// A colour as a designer file writes it: &H, eight digits, & (&H8000000F&). Not vb::Hex, which
// writes no padding and raises an overflow beyond a Long where the file wraps to 32 bits.
std::string Hex(long value);

}  // namespace vbide::syntax
