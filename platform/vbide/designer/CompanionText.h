// Texts a designer keeps in its binary companion (.frx, .ctx, .pgx, .dox), and the lines that
// point at them (not part of the interface).
//
// VB writes a string property's text into the companion where the designer line cannot hold
// it, and the line points there by file name and hexadecimal offset:
//   Caption = $"frmMain.frx":0035   a text too long for its line, or one with line breaks: at
//                                   the offset a 4-byte length (little-endian), then the text;
//   Text    = "Form1.frx":0000      a multi-line text box's Text, whatever its length: a 1-byte
//                                   length, then the text; from 255 characters on the byte 0xFF
//                                   and a 2-byte length (0xFFFF and a 4-byte one past 65,534).
// A $ record whose 4-byte length would run past the file's end is read in the short layout, and
// a text changed there is written back in the layout the file used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vbide::companion {

// A line's pointer into the companion.
struct Reference {
  std::string file;  // "frmMain.frx", as the line names it
  std::size_t offset = 0;
  bool dollar = false;  // $"...": a text its line could not hold
};
// Whether the value part of a line ("$\"frmMain.frx\":0035") is such a pointer.
bool ParseReference(std::string_view valueText, Reference& out);
std::string ReferenceText(const Reference& reference);

enum class Layout { Long, Short };  // a 4-byte length; a 1-byte one (0xFF and more past 254)

// The text at the offset, as the reference's kind lays it out; false when no text fits there.
bool ReadText(std::string_view bytes, const Reference& reference, std::string& text, Layout& layout);
// The record VB writes for the text.
std::string Record(std::string_view text, Layout layout);

}  // namespace vbide::companion
