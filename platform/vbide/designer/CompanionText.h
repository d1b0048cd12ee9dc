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
// Other lines point at records of other layouts:
//   List     = "Form1.frx":0000     a 2-byte count of items, a second 2-byte word (the longest
//                                   item's length, it seems; not read), then each item: a 2-byte
//                                   length, the text;
//   ItemData = "Form1.frx":0000     a 2-byte count, then a 4-byte number for each;
//   Picture  = "Form1.frx":0000     a 4-byte length of all that follows, then either "lt" and
//                                   two zero bytes, the picture's own 4-byte length and the
//                                   picture, or a 16-byte OLE class id and the object's data
//                                   (Icon, MouseIcon, DownPicture ... alike);
//   anything else (a control's own data, OleObjectBlob) in a layout the control keeps to itself.
// A record that does not lie whole in the file is unreadable: VB reads the form's texts only from
// the companion beside it, and only the record a line points at. A record of a layout only its
// control knows lies whole as far as anyone can tell when the file holds any of it.
//
// VB stores no text near a megabyte in a designer (a multi-line text box holds about 32K), so a
// text longer than kLongestText is neither read nor written, and a new text never lands that far
// past the file's end either.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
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

// The layout of the record a line points at, from the line's property and reference. The designer
// reads a line's text only where this gives a text layout, so that what it reads and what a new
// text is judged against are one.
enum class RecordKind { LongText, ShortText, List, ItemData, Picture, Other };
RecordKind KindOf(std::string_view property, const Reference& reference);

constexpr std::size_t kLongestText = std::size_t{1} << 20;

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
// lie whole in the file or is longer than kLongestText. Reads the record's length, then its text,
// nothing else.
bool ReadText(const Source& bytes, const Reference& reference, std::string& text, Layout& layout);
// Where the record of that kind at the reference's offset ends, when the file holds it whole
// (npos for a record only its control can read); nothing when it does not, or when a picture's
// own length runs past the record that holds it. Reads its lengths (a list's item by item),
// never its text or picture.
std::optional<std::size_t> RecordEnd(const Source& bytes, const Reference& reference, RecordKind kind);
bool HoldsWhole(const Source& bytes, const Reference& reference, RecordKind kind);
// The record VB writes for the text.
std::string Record(std::string_view text, Layout layout);
// The most bytes a record's length takes (0xFF, 0xFFFF and a 4-byte length).
constexpr std::size_t kLongestLength = 7;

}  // namespace vbide::companion
