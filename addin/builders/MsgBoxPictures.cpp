/*
 * Draws plain grey bitmaps in memory and adds them to two image lists under names built from a
 * base word and a suffix, such as "YesNoXP". LoadMsgBoxPictures refills both lists with each base
 * word in three face shades, whatever the current flags are. PictureSetSuffix turns two global
 * flags into one of the same three suffixes, so a base word plus its result matches a loaded name.
 */
#include "builders/MsgBoxPictures.h"

#include <memory>
#include <string_view>

#include "host/ConnectGlobals.h"

namespace qv {

namespace {

// Writes the low 32 bits lowest byte first, as bitmap headers need; the caller must leave four
// bytes of room at `at`.
void PutLong(std::vector<unsigned char>& bytes, std::size_t at, unsigned long value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A 24-bit bitmap file of the size: the suffix's face colour with a dark frame around each of
// `cells` equal buttons (one cell for an icon).
vb::PictureRef Draw(const std::string& name, long width, long height, int cells, unsigned char face) {
  // Bitmap rows are padded to a multiple of four bytes: width 237 takes 711 bytes, so row is 712.
  // The padding stays zero.
  const long row = (width * 3 + 3) / 4 * 4;
  const std::size_t size = 54 + static_cast<std::size_t>(row * height);
  std::vector<unsigned char> bytes(size, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLong(bytes, 2, static_cast<unsigned long>(size));
  PutLong(bytes, 10, 54);
  PutLong(bytes, 14, 40);
  PutLong(bytes, 18, static_cast<unsigned long>(width));
  PutLong(bytes, 22, static_cast<unsigned long>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  PutLong(bytes, 34, static_cast<unsigned long>(row * height));
  // `cells` must lie between 1 and width, or the remainder below divides by zero. With 237 and 2,
  // cell is 118 and the left-over column 236 restarts at 0, so it is drawn as frame.
  const long cell = width / cells;
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      const long inCell = x % cell;
      const bool frame = y == 0 || y == height - 1 || inCell == 0 || inCell == cell - 1;
      const unsigned char shade = frame ? 64 : face;
      for (int c = 0; c < 3; ++c) bytes[54 + static_cast<std::size_t>(y * row + x * 3 + c)] = shade;
    }
  auto picture = std::make_shared<vb::Picture>();
  picture->Name = name;
  picture->Bits = std::move(bytes);
  picture->Width = width;
  picture->Height = height;
  return picture;
}

// Paired by index with kFaces; the loops below count to 3 over both.
constexpr const char* kSuffixes[] = {"XP", "2000", "95"};
constexpr unsigned char kFaces[] = {236, 212, 192};

}  // namespace

std::string PictureSetSuffix() {
  // Both flags set, or neither, falls through to "95".
  if (gblnXPThemed && !gblnIsNT) return "XP";
  if (gblnIsNT && !gblnXPThemed) return "2000";
  return "95";
}

void LoadMsgBoxPictures(vb::ImageList& buttonSets, vb::ImageList& singleButtons) {
  struct Set {
    std::string_view name;
    int buttons;
  };
  constexpr Set kSets[] = {{"OKOnly", 1},      {"OKCancel", 2},    {"YesNo", 2},
                           {"YesNoCancel", 3}, {"RetryCancel", 2}, {"AbortRetryIgnore", 3}};
  buttonSets.ListImages().Clear();
  singleButtons.ListImages().Clear();
  for (const Set& set : kSets)
    for (int s = 0; s < 3; ++s) {
      const std::string name = std::string(set.name) + kSuffixes[s];
      buttonSets.ListImages().Add(0, name, Draw(name, 237, 23, set.buttons, kFaces[s]));
    }
  for (std::string_view icon : {"Critical", "Question", "Exclamation"})
    for (int s = 0; s < 3; ++s) {
      const std::string name = std::string(icon) + kSuffixes[s];
      buttonSets.ListImages().Add(0, name, Draw(name, 32, 32, 1, kFaces[s]));
    }
  for (std::string_view button : {"OK", "Yes", "No", "Abort", "Retry", "Cancel", "Ignore"})
    for (int s = 0; s < 3; ++s) {
      const std::string name = std::string(button) + kSuffixes[s];
      singleButtons.ListImages().Add(0, name, Draw(name, 75, 23, 1, kFaces[s]));
    }
}

}  // namespace qv
