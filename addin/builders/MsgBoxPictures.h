// The MsgBox Builder's pictures: the six button sets, the three icons and the seven single
// buttons, each in the look of three Windows versions, drawn here as plain bitmaps.
#pragma once

#include <string>

#include "forms/ImageList.h"

namespace qv {

// The picture-set suffix of this system: "XP" with a visual style, "2000" for the NT family
// without one, "95" for the Windows 95 family.
std::string PictureSetSuffix();

// Fills the two image lists: the 27 button-set and icon pictures (button sets 237 x 23 pixels,
// icons 32 x 32) and the 21 single-button pictures (75 x 23), keyed by picture name.
void LoadMsgBoxPictures(vb::ImageList& buttonSets, vb::ImageList& singleButtons);

}  // namespace qv
