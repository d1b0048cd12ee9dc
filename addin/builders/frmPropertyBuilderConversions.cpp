// frmPropertyBuilder: the word at the caret turned into a declaration without the window being
// filled in: a module variable wrapped in property procedures, or an upper-case word declared as
// a constant.
#include <optional>
#include <string>

#include "builders/PropertyGenerator.h"
#include "builders/frmPropertyBuilder.h"
#include "codemodel/Declarations.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {

// Each whole identifier `word` of the line's code, in any letter case, becomes `replacement`; text
// in strings and in the comment stays as it is.
std::string ReplaceIdentifierInCode(std::string_view line, std::string_view word, std::string_view replacement) {
  std::string out;
  if (word.empty()) return std::string(line);
  bool inString = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '"') inString = !inString;
    if (!inString && c == '\'') {
      out.append(line.substr(i));
      break;
    }
    if (!inString && vb::IEquals(line.substr(i, word.size()), word) && vb::NameStart(line, i) == i &&
        (i + word.size() >= line.size() || !vb::IsNameChar(line[i + word.size()]))) {
      out.append(replacement);
      i += word.size();
      continue;
    }
    if (!inString && vb::IsNameChar(c)) {
      // Pass over the rest of this identifier, so a match never starts inside one (nor after a
      // double-byte character of it whose second byte is no name character).
      const std::size_t end = vb::NameEnd(line, i);
      out.append(line.substr(i, end - i));
      i = end;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

namespace {

// What VB allows a property of the module variable `name`: a dynamic array is read and written
// whole, a fixed-size one cannot be assigned, and a user-defined Type of the project is passed by
// reference only.
enum class VariableShape { Plain, DynamicArray, FixedArray, UserType };

VariableShape ShapeOf(vbide::VBE& vbe, const vbide::CodeModule& cm, std::string_view name, std::string_view type) {
  for (const Declared& d : ReadDeclarations(cm, 1, cm.CountOfDeclarationLines(), true)) {
    if (d.kind != DeclKind::Variable || !vb::IEquals(d.name, name) || !d.isArray) continue;
    // Dynamic when nothing but blanks stands between the name's brackets.
    const std::string text = vb::LCase(cm.Lines(d.line, 1));
    const std::string wanted = vb::LCase(name);
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
      std::size_t k = at + wanted.size();
      if (k < text.size() && vb::IsNameChar(text[k])) continue;
      if (vb::NameStart(text, at) < at) continue;
      while (k < text.size() && text[k] == ' ') ++k;
      if (k >= text.size() || text[k] != '(') continue;
      ++k;
      while (k < text.size() && text[k] == ' ') ++k;
      return k < text.size() && text[k] == ')' ? VariableShape::DynamicArray : VariableShape::FixedArray;
    }
    return VariableShape::FixedArray;
  }
  return NamesProjectType(vbe.ActiveVBProject().get(), type) ? VariableShape::UserType : VariableShape::Plain;
}

}  // namespace

bool NamesProjectType(const vbide::VBProject* project, std::string_view type) {
  if (!project) return false;
  const std::string name = vb::Trim(type);
  for (const auto& component : project->VBComponents()) {
    auto module = component->CodeModule();
    if (!module) continue;
    for (const Declared& d : ReadDeclarations(*module, 1, module->CountOfDeclarationLines(), true))
      if (d.kind == DeclKind::Type && vb::IEquals(d.name, name)) return true;
  }
  return false;
}

bool frmPropertyBuilder::ConvertVariableToProperty(long line) {
  bool result = false;
  vb::Guard(Name(), "ConvertVariableToProperty", [&] {
    txtName.Text(vb::Trim(txtName.Text()));
    const std::string word = txtName.Text();
    if (word.empty()) return;
    const std::string propertyName = ExtractElementFromVariable(word, "name");
    const std::string prefix = ExtractElementFromVariable(word, "type");
    if (vb::Left(word, 1) != "m") return;
    auto pane = VBInstance->ActiveCodePane();
    if (!pane) vb::Raise(vb::vbErrObjectNotSet);
    auto active = pane->CodeModule();
    auto declarations = Get_Module_Declarations(*active);
    if (!declarations) return;
    for (const auto& declaration : *declarations) {
      if (!vb::IEquals(declaration->Just_Original_Prefix(), prefix) ||
          !vb::IEquals(declaration->Original_Name(), propertyName))
        continue;
      // A member of that name in any letter case, a property or not, would be defined twice.
      if (MemberExists(propertyName, *active)) return;
      const std::string variableName = declaration->Original_Prefix() + declaration->Original_Name();
      const VariableShape shape = ShapeOf(*VBInstance, *active, variableName, declaration->Variable_Type());
      if (shape == VariableShape::FixedArray) {
        vb::MsgBox(variableName + " is an array of fixed size, which no Property Let can assign: it stays a variable.",
                   vb::vbExclamation);
        return;
      }
      if (vb::MsgBox("Convert to property?", vb::vbYesNo | vb::vbQuestion) != vb::vbYes) continue;
      cboScope.ListIndex(vb::MsgBox("Make it public?", vb::vbYesNo | vb::vbQuestion) == vb::vbYes ? 1 : 0);
      cboTypes.Text(declaration->Variable_Type());
      cboTypes_Click();
      // An array or a Type is read and written whole, never Set, whatever its element type.
      if (shape != VariableShape::Plain) {
        chkLet.Value(vb::vbChecked);
        chkGet.Value(vb::vbChecked);
        chkSet.Value(vb::vbUnchecked);
      }
      auto cm = VBInstance->SelectedVBComponent()->CodeModule();
      PropertySpec spec;
      spec.Name = propertyName;
      spec.MemberVariable = false;
      spec.Variable = variableName;
      spec.Array = shape == VariableShape::DynamicArray;
      spec.ByReference = shape == VariableShape::UserType;
      spec.Let = chkLet.Value() == vb::vbChecked;
      spec.Get = chkGet.Value() == vb::vbChecked;
      spec.Set = chkSet.Value() == vb::vbChecked;
      spec.Type = cboTypes.Text();
      spec.Public = cboScope.ListIndex() == 1;
      spec.ErrorHandler = false;
      if (!Create_Property_Procedures(*cm, spec)) return;
      result = true;
      // Only a use of the variable in code becomes the property: a line of the declarations
      // section (the variable's own declaration, when the caret was there) keeps the variable.
      if (line <= cm->CountOfDeclarationLines()) continue;
      const std::string variable = Get_Word_At_Cursor(*VBInstance);
      cm->ReplaceLine(line, ReplaceIdentifierInCode(cm->Lines(line, 1), variable, propertyName));
    }
  });
  return result;
}

bool frmPropertyBuilder::ConvertVariableToConstant() {
  bool result = false;
  vb::Guard(Name(), "ConvertVariableToConstant", [&] {
    const std::string name = vb::Trim(txtName.Text());
    // A word VB would not take as a name ("100") is never offered.
    if (name.empty() || InvalidName(name)) return;
    auto component = VBInstance->SelectedVBComponent();
    if (!component) vb::Raise(vb::vbErrObjectNotSet);
    auto cm = component->CodeModule();
    if (MemberExists(name, *cm)) return;
    if (vb::MsgBox("Convert to Constant?", vb::vbYesNo | vb::vbQuestion) != vb::vbYes) return;
    std::string scope = "Private";
    if (component->Type() == vbide::vbext_ct_StdModule &&
        vb::MsgBox("Make it public?", vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
      scope = "Public";
    // Cancel on the value box ends the conversion; an empty answer is a value.
    const std::optional<std::string> value = vb::InputBoxEx("Enter Value.", "Value for constant - " + name);
    if (!value) return;
    Create_Constant(*cm, name, *value, scope);
    result = true;
  });
  return result;
}

}  // namespace qv
