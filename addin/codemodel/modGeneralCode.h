// modGeneral, the code model's share: the Split Line and Join Lines commands, small helpers over
// VB source text, lines and piece arrays, and the lists the builders offer (data types, standard
// elements, error handlers, components) with the custom error handler store and generated
// constants.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbide/VBE.h"

namespace qv {

// ---- line splitting and joining --------------------------------------------------------------

void LineSplitter(vbide::CodeModule& cm, long line, vb::Column column);
void JoinLines(vbide::CodeModule& cm, long line, vb::Column column);

// ---- code-text helpers -----------------------------------------------------------------------

bool InvalidName(std::string_view name);
bool NameReservedVBWord(std::string_view name);
long GetVBTabWidth();
bool SuitableComponentWithControls(long componentType);
bool SuitableComponentWithCode(long componentType);
bool IsVBSourceFile(std::string_view extension);
std::string RemoveQuotesAndContentsFromString(std::string_view line);
std::string RemovevbLfFromString(std::string_view text);
std::string Trim_CRs(std::string_view text);
long GetProcedureRealStartLine(vbide::CodeModule& cm, long line, bool documentor);
long FindFirstNonSpaceChar(std::string_view text);
long LatestNonBlankIndex(const std::vector<std::string>& pieces);
bool BlankRowInArray(const std::vector<std::string>& pieces);
std::vector<std::string> ReplaceStringInSplitArray(std::vector<std::string> pieces, std::string_view suffix);
std::vector<std::string> SplitLineToArray(std::string_view text, long width);
long GetDistinctDottedPrefix(const std::vector<std::string>& lines);

// ---- code-generation choices -----------------------------------------------------------------

// The type names of the variable-prefix table, in stored order (repeats kept).
std::vector<std::string> PrefixTableTypes();
// Element 0 is always empty; then the custom error handler names in the store's order.
std::vector<std::string> GetCustomErrors();
std::string ReturnCustomError(std::string_view handlerName);
void Create_Constant(vbide::CodeModule& cm, std::string_view constantName, std::string_view value,
                     std::string_view scope);
// True when the text is a numeric literal VB accepts as a constant's value.
bool IsVBNumericLiteral(std::string_view text);
// The active project's components for LoadComponents: forms, modules, classes, designers,
// property pages, user controls, each group sorted without case.
std::vector<std::string> ComponentsForList(vbide::VBE& vbe);

// The fillers take the forms layer's boxes (anything with Clear, AddItem, ListCount and ListIndex;
// an image combo with ComboItems().Clear/Add and SelectedItem), so that this library needs none.
template <class Combo>
bool Generate_DataTypes_For_Combo(Combo& first, Combo* second = nullptr, Combo* third = nullptr,
                                  Combo* fourth = nullptr) {
  Combo* boxes[] = {&first, second, third, fourth};
  for (Combo* box : boxes)
    if (box) box->Clear();
  std::vector<std::string> types = PrefixTableTypes();
  if (types.empty()) return true;
  for (const std::string& type : types)
    for (Combo* box : boxes)
      if (box) box->AddItem(type);
  for (Combo* box : boxes)
    if (box) box->ListIndex(0);
  return true;
}

struct StandardElement {
  const char* key;
  const char* text;
};
// The nine placeholders in their fixed order; index 1, 3, 4 and 5 are the conditional ones.
inline constexpr StandardElement kStandardElements[] = {
    {"Project Name", "<Project Name>"},       {"Procedure Name", "<Procedure Name>"},
    {"Module Name", "<Module Name>"},         {"Current Control", "<Current Control>"},
    {"Cursor", "<Cursor Position>"},          {"Control Name", "<Control Name>"},
    {"Username", "<Username>"},               {"Date", "<Date>"},
    {"Time", "<Time>"}};

template <class ImageCombo>
void Load_StandardElements(ImageCombo& combo, bool cursorPosition, bool controlName, bool procedureName,
                           bool currentControl) {
  combo.ComboItems().Clear();
  const bool shown[] = {true, procedureName, true, currentControl, cursorPosition, controlName, true, true, true};
  for (int i = 0; i < 9; ++i)
    if (shown[i]) combo.ComboItems().Add(0, kStandardElements[i].key, kStandardElements[i].text);
  combo.SelectedItem(&combo.ComboItems().Item(1));
}

template <class Combo>
void AddErrorHandlers(Combo& combo) {
  combo.Clear();
  for (const char* kind : {"", "Show", "Raise", "Next", "Blank"}) combo.AddItem(kind);
  std::vector<std::string> custom = GetCustomErrors();
  for (std::size_t i = 1; i < custom.size(); ++i) combo.AddItem(custom[i]);
  combo.ListIndex(1);
}

template <class Combo>
void LoadComponents(Combo& combo, vbide::VBE& vbe) {
  combo.AddItem("");
  for (const std::string& name : ComponentsForList(vbe)) combo.AddItem(name);
}

}  // namespace qv
