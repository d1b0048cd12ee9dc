// The App and Screen objects as the add-in reads them.
#pragma once

#include <string>

namespace vb {

class AppObject {
 public:
  // The add-in's resource folder (button faces, help, templates, event lists): the environment
  // variable QORVANETTE_RESOURCES when set, else the resources folder of the source tree. As in
  // VB it has no trailing separator, so callers append "\Templates\..." themselves.
  std::string Path() const;
  void SetPath(std::string path) { path_ = std::move(path); }  // tests and the stand-in IDE

  std::string Title = "Qorvanette";
  std::string EXEName = "Qorvanette";
  std::string ProductName = "Qorvanette";
  long Major = 1;
  long Minor = 0;
  long Revision = 0;

 private:
  std::string path_;
};

AppObject& App();

// MousePointer values.
enum MousePointerConstants : int { vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbHourglass = 11 };

class ScreenObject {
 public:
  int MousePointer = vbDefault;
  // Twips per pixel at the 96-dpi setting the add-in's layouts were made for.
  long TwipsPerPixelX() const { return 15; }
  long TwipsPerPixelY() const { return 15; }
  // 1024 x 768 pixels, in twips.
  long Width = 15360;
  long Height = 11520;
};

ScreenObject& Screen();

}  // namespace vb
