// The Clipboard object: text and picture formats. Button faces reach command bars through it
// (PasteFace), so a picture put here can be read back exactly.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vb {

enum ClipboardFormat : int {
  vbCFText = 1,
  vbCFBitmap = 2,
  vbCFMetafile = 3,
  vbCFDIB = 8,
  vbCFPalette = 9,
  vbCFEMetafile = 14,
  vbCFFiles = 15,
  vbCFLink = 0xBF00,
  vbCFRTF = 0xBF01,
};

// A StdPicture: where it came from and its bytes (a .bmp file's contents for button faces).
struct Picture {
  std::string Name;
  std::vector<unsigned char> Bits;
  long Width = 0;
  long Height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

class ClipboardObject {
 public:
  void Clear();
  void SetText(const std::string& text, int format = vbCFText);
  // The text in that format, or "" when there is none (as VB returns it).
  std::string GetText(int format = vbCFText);
  bool GetFormat(int format);
  void SetData(PictureRef picture, int format = vbCFBitmap);
  // The picture, or nullptr when the clipboard holds none.
  PictureRef GetData(int format = vbCFBitmap);

  // Test switch: the next `calls` calls fail with error 521 as if another program held the
  // clipboard open.
  void HoldByOtherProgram(int calls) { heldCalls_ = calls; }

 private:
  void CheckAvailable();

  int heldCalls_ = 0;
  std::string text_;
  std::string rtf_;
  bool hasText_ = false;
  bool hasRtf_ = false;
  PictureRef picture_;
};

ClipboardObject& Clipboard();

}  // namespace vb
