// What the designer knows of each control class: its library and ProgID, the stem the IDE names new
// controls after, the properties it has with the values it takes when the file leaves them out,
// and what the IDE writes for a control just drawn. Data only; VBControl reads it.
#pragma once

#include <string_view>
#include <vector>

namespace vbide {

enum class PropKind {
  Name,     // the control's name, from its Begin line
  Boolean,  // -1  'True / 0   'False
  Integer,  // 16-bit whole number
  Long,     // whole number
  Color,    // whole number written &H........& by the IDE's own controls
  Enum,     // whole number from a fixed list, written with its name as a comment
  Single,   // twips and sizes
  String,   // quoted text
  Font,     // BeginProperty Font ... EndProperty
  // a line pointing at a record of the companion file ("Form1.frx":0000, $"Form1.frx":0000): a
  // picture, or a text, List or ItemData kept there
  CompanionRecord,
  Raw,      // kept as the file writes it (menu shortcuts and the like)
  Indexed,  // a list reached only by index (List, ItemData): its Value raises 450, as the IDE's does
};

struct EnumName {
  long value;
  std::string_view name;
};

struct PropertyDef {
  std::string_view name;
  PropKind kind;
  std::string_view defaultText;  // the value when the file leaves the property out
  const std::vector<EnumName>* names = nullptr;
};

struct NewProperty {
  std::string_view name;
  std::string_view text;  // as the file writes the value
};

struct ClassDef {
  std::string_view library;    // as the Begin line names it: "VB", "MSComctlLib"
  std::string_view className;  // "TextBox", "ListView"
  std::string_view progID;     // "VB.TextBox", "MSComctlLib.ListViewCtrl"
  std::string_view nameStem;   // "Text": new controls are Text1, Text2 ...
  bool container = false;      // other controls can be placed on it
  bool sized = true;           // has Width and Height on the designer
  std::vector<PropertyDef> properties;  // sorted without regard to case; Name and Index included
  std::vector<NewProperty> drawn;       // what a new control gets besides name, place and tab index
};

struct LibraryDef {
  std::string_view library;     // "MSComctlLib"
  std::string_view guid;        // the type library, as the Object= line starts
  std::string_view objectLine;  // the whole Object= line the IDE writes for it
};

// Looks a class up by the Begin line's library and class; nullptr for classes the table lacks.
const ClassDef* FindClass(std::string_view library, std::string_view className);
const ClassDef* FindClassByProgID(std::string_view progID);
const LibraryDef* FindLibrary(std::string_view library);
const PropertyDef* FindProperty(const ClassDef& cls, std::string_view name);

// Properties the container lends every control (the extender): new ones go among these, in
// alphabetical order, before the control's own.
bool IsExtenderProperty(std::string_view name);

}  // namespace vbide
