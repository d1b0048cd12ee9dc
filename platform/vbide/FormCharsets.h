// What a project's forms say of the code page it was written in: every font of a form written on
// a Japanese Windows holds "Charset = 128", on a Russian one 204.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "vbrt/edge/NamesOnDisk.h"

namespace vbide {

// What the fonts of the forms, user controls, property pages and user documents of a project
// (.vbp), a group's projects (.vbg) or the project files in a folder say of the language it was
// written in. Only Charsets that name a code page count: 0 (Western, what VB writes for a font
// left as it is), 1 DEFAULT, 2 SYMBOL and 255 OEM name no language. Only the designer block of
// each form is read; forms whose file is not found as the project names it are passed over.
struct FormsLanguage {
  long Charset = 0;  // the one Charset named, or the one most fonts name; 0 for a tie
  std::vector<std::pair<long, std::size_t>> Named;  // each Charset named and its fonts, as first met
};
// None when no font names a language.
std::optional<FormsLanguage> LanguageOfProjectForms(const std::filesystem::path& projectOrGroup);
void LanguageOfProjectForms(const vb::TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: vb::HostPath

}  // namespace vbide
