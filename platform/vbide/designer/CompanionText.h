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
// A record that does not lie whole in the file is unreadable: VB reads the form's texts only from
// the companion beside it, and only the record a line points at.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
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
// Whether a line's file name names a file beside the designer: a name alone, no folder, drive,
// "." or "..". Any other reference is unreadable.
bool IsBeside(std::string_view fileName);

enum class Layout { Long, Short };  // a 4-byte length; a 1-byte one (0xFF and more past 254)

// A companion's bytes, read a range at a time.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::size_t Size() const = 0;
  // `count` bytes from `at`, fewer at the end.
  virtual std::string Read(std::size_t at, std::size_t count) const = 0;
};
using SourceRef = std::shared_ptr<const Source>;
SourceRef FromBytes(std::string bytes);
// The file as it is now; errors 53 and 75 as vb::ReadFileBytes gives them.
SourceRef FromFile(const std::filesystem::path& path);
// The source with bytes after its end.
SourceRef Appended(SourceRef base, std::string tail);

// The text at the offset, as the reference's kind lays it out; false when the record does not
// lie whole in the file. Reads the record's length, then its text, nothing else.
bool ReadText(const Source& bytes, const Reference& reference, std::string& text, Layout& layout);
// The record VB writes for the text.
std::string Record(std::string_view text, Layout layout);
// The most bytes a record's length takes (0xFF, 0xFFFF and a 4-byte length).
constexpr std::size_t kLongestLength = 7;

}  // namespace vbide::companion
