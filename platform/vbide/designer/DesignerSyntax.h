// The designer block's line syntax, shared by the reader and the writer (not part of the interface).
#pragma once

#include <string>
#include <string_view>

#include "vbide/designer/ControlClasses.h"
#include "vbide/designer/PropertyValue.h"

namespace vbide::syntax {

std::string_view Trim(std::string_view text);

// The value part of a property line ("   Caption         =   " and what follows), read.
struct FileValue {
  std::string text;     // the value without its comment: "\"frmMain.frx\":0000", "-1", "&H8000000F&"
  std::string comment;  // after the apostrophe: "True", "Windows Default"
  PropKind kind = PropKind::Raw;
  PropertyValue value;
};
FileValue ParseFileValue(std::string_view afterEquals);

// VB's numeric text: decimal with sign, point and exponent, or &H / &O with an optional trailing &.
bool ParseNumber(std::string_view text, double& out);

std::string Hex(long value);  // &H8000000F&

}  // namespace vbide::syntax
