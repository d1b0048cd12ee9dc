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
// Other lines point at records of other layouts, as real forms have them:
//   List     = "Form1.frx":0000     a 2-byte count of items; when there are any, a second 2-byte
//                                   word (the longest item's length, it seems; not read), then
//                                   each item: a 2-byte length, the text. An empty list is its
//                                   count alone, 00 00;
//   ItemData = "Form1.frx":0000     the same layout, each item its number's decimal digits;
//   Picture  = "Form1.frx":0000     a 4-byte length of all that follows, then either "lt" and
//                                   two zero bytes, the picture's own 4-byte length and the
//                                   picture, or a 16-byte OLE class id and the object's data
//                                   (Icon, MouseIcon, DragIcon, ToolboxBitmap, an indexed
//                                   TabPicture(2) ... alike; and a SpreadDesigner, an object
//                                   persisted in the same layout);
//   OleObjectBlob                   a 24-byte header, "LB" first, its 4-byte length at byte 4
//                                   the length of the data after the header;
//   a plain line of a control not VB's own (Text, Caption, Key, Tag, Contents ... of an ActiveX
//   or user control: Caption = "frmSearch.frx":0021) is that control's own record: a 4-byte
//   length of what follows, then its data (its bytes, or a class id and an object's data);
//   never VB's short text;
//   anything else (Bindings, TabGuid, property pages) in a layout the control keeps to itself:
//   where it ends nobody can tell but by the record after it, or, at the file's end, by its
//   first four bytes read as such a length when they end it there exactly.
// A record that does not lie whole in the file is unreadable: VB reads the form's texts only from
// the companion beside it, and only the record a line points at. A record of a layout only its
// control knows lies whole as far as anyone can tell when the file holds any of it; its end is
// unknown, so nothing may be added after it unless another record starts after it.
//
// VB stores no text near a megabyte in a designer (a multi-line text box holds about 32K), so a
// text longer than kLongestText is neither read nor written, and a new text never lands that far
// past the file's end either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/edge/NamesOnDisk.h"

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
// Whether a line's file name reaches `fileName` beside the designer, as Windows reads a relative
// path: "frmMain.frx", ".\\FRMMAIN.FRX" and "sub\\..\\frmMain.frx" all do. A line that names the
// file so is no text this designer reads, but its record is there, and no save may drop it.
bool NamesFile(std::string_view lineFile, std::string_view fileName);

enum class Layout { Long, Short };  // a 4-byte length; a 1-byte one (0xFF and more past 254)

// The layout of the record a line points at, from the line's property and reference. The designer
// reads a line's text only where this gives a text layout, so that what it reads and what a new
// text is judged against are one.
// `library`: the library of the control whose line it is, as its Begin line names it ("VB" for
// VB's own controls and designers); `property` as the line names it ("TabPicture(2)").
enum class RecordKind { LongText, ShortText, List, ItemData, Picture, ObjectBlob, ControlText, Other };
RecordKind KindOf(std::string_view library, std::string_view property, const Reference& reference);
// The name a message or a tally gives the kind ("list", "item data" ...).
const char* KindName(RecordKind kind);

// A line of a designer block that points into a companion: its number (from 1), the line
// (trimmed), the property and the library of the control it sets, and where it points.
struct Pointer {
  std::size_t number = 0;
  std::string_view line;
  std::string_view property;
  std::string_view library;
  Reference reference;
  RecordKind Kind() const { return KindOf(library, property, reference); }
};
// Every such line of the block, in order (the lines above "Attribute VB_Name").
std::vector<Pointer> PointersOf(std::string_view block);

// Another designer file beside a designer whose lines point into the same companion: its name as
// a message shows it, and its designer block.
struct OtherDesigner {
  std::string name;
  std::string block;
};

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
void FromFile(const vb::TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: vb::HostPath
// The source with bytes after its end.
SourceRef Appended(SourceRef base, std::string tail);

// The text at the offset, as the reference lays it out ($: a 4-byte length, else a short one); false when the record does not
// lie whole in the file or is longer than kLongestText. Reads the record's length, then its text,
// nothing else.
bool ReadText(const Source& bytes, const Reference& reference, std::string& text, Layout& layout);
// Where the record of that kind at the reference's offset ends, when the file holds it whole
// (npos for a record only its control can read, whose end nobody knows); nothing when it does
// not, or when a picture's own length runs past the record that holds it. Reads its lengths (a
// list's item by item), never its text or picture.
std::optional<std::size_t> RecordEnd(const Source& bytes, const Reference& reference, RecordKind kind);
bool HoldsWhole(const Source& bytes, const Reference& reference, RecordKind kind);
// Whether a record the file does not hold whole fails for want of bytes: it starts at or past the
// file's end, the file ends inside its lengths, or they claim bytes past the end. Bytes added after
// the end could then complete it; a record out of its layout within the file (a picture's length
// too short for a class id, a blob without its mark) is read no differently whatever follows.
bool RunsIntoTheEnd(const Source& bytes, const Reference& reference, RecordKind kind);
// Where a record of a layout only its control knows ends when its first four bytes, read as the
// length of what follows, end it at `until` (the next record, or the file's end) or before it;
// nothing when the file holds fewer than four bytes of it or the length runs past `until`.
std::optional<std::size_t> OwnLengthEnd(const Source& bytes, std::size_t offset, std::size_t until);
// The four bytes at the offset read as a length; nothing when the file holds fewer.
std::optional<std::uint32_t> LengthAt(const Source& bytes, std::size_t offset);
// Whether the bytes from `from` to `until` are what a save leaves between live records: texts
// replaced since (whole records of either text layout) and zero bytes. Reads at most
// kLongestText bytes; a longer run is not taken for dead texts.
bool DeadTexts(const Source& bytes, std::size_t from, std::size_t until);
// A companion written anew (see VBForm::PackCompanion): its bytes, and where each record added
// since it was read moved to, by the offset it was given.
struct Packed {
  std::string bytes;
  std::map<std::size_t, std::size_t> moved;
};

// The record VB writes for the text.
std::string Record(std::string_view text, Layout layout);
// The most bytes a record's length takes (0xFF, 0xFFFF and a 4-byte length).
constexpr std::size_t kLongestLength = 7;

}  // namespace vbide::companion
