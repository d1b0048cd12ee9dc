// The button faces: every face name the add-in passes to PutImageIntoClipboard, with the Image
// control that holds its picture in each of the three picture sets (XP with a visual style, the NT
// family without one, the 95 family), and the form that carries those controls.
#pragma once

#include <span>
#include <string_view>

namespace qv {

enum class FaceHolder { TimerForm, TimerForm2, TaskTracker };

struct FaceRow {
  std::string_view FaceName;  // compared whole and case-sensitively, trailing blanks included
  std::string_view PictureXP;
  std::string_view Picture2000;
  std::string_view Picture95;
  FaceHolder Holder = FaceHolder::TimerForm;
};

std::span<const FaceRow> FaceTable();
// The row of a face name, or nullptr when no row has exactly that name.
const FaceRow* FindFace(std::string_view faceName);

// The Dirty Project button's two faces per set, which it pastes by its own rule.
struct DirtyFaceRow {
  std::string_view NotDirty;
  std::string_view Dirty;
};
inline constexpr DirtyFaceRow DirtyFacesXP{"ImageXPDirtyPictureNotDirty", "ImageXPDirtyPictureDirty"};
inline constexpr DirtyFaceRow DirtyFaces2000{"Image2000DirtyPictureNotDirty", "Image2000DirtyPictureDirty"};
inline constexpr DirtyFaceRow DirtyFaces95{"Image95DirtyPictureNotDirty", "Image95DirtyPictureDirty"};

// The faces of the Dirty Project button for an OS version code: the XP set for 20, the 2000 set
// for the NT family codes 2, 3, 4 and 10, the 95 set for every other code.
const DirtyFaceRow& DirtyFacesFor(int osVersion);

// The folder below App.Path that holds each holder's pictures, one .bmp per Image control.
std::string_view FaceFolder(FaceHolder holder);

}  // namespace qv
