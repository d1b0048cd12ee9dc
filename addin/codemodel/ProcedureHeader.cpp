#include "codemodel/ProcedureHeader.h"

#include "core/DefaultSettings.h"
#include "core/modSettings.h"

namespace qv {

std::string HeaderCommentCharacter() {
  return Options::ReadText(CommentCharacterKey, FirstRunValue(CommentCharacterKey));
}

std::string CalledFromMarker() { return "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldCalledFrom)); }

}  // namespace qv
