// What a project's forms say of the code page it was written in: every font of a form written on
// a Japanese Windows holds "Charset = 128", on a Russian one 204.
#pragma once

#include <filesystem>
#include <optional>

namespace vbide {

// The Charset the fonts of the forms, user controls, property pages and user documents of a
// project (.vbp), a group's projects (.vbg) or the project files in a folder agree on; none when
// they hold no font, disagree, or agree on one that names no code page (0 ANSI, 1 DEFAULT,
// 2 SYMBOL, 255 OEM are passed over where another names one). Only the designer block of each
// form is read, and the reading stops at the first font that shows there is no agreement.
// Forms whose file is not found as the project names it are passed over.
std::optional<long> CharsetOfProjectForms(const std::filesystem::path& projectOrGroup);

}  // namespace vbide
