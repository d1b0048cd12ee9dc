// What the designer tool windows' tests start from: the command tests' store, person and error
// collection, with the IDE on a project of the forms a test writes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/CommandsTest.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Strings.h"

namespace qv::test {

// A form file around the given control blocks (each line ending in CR LF).
inline std::string FormFile(const std::string& name, const std::string& controls, const std::string& kind = "Form") {
  return "VERSION 5.00\r\nBegin VB." + kind + " " + name + " \r\n   Caption         =   \"" + name + "\"\r\n" +
         controls + "End\r\nAttribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
}

class DesignerToolTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    vb::Clipboard().Clear();
  }

  // Opens a project of the given files instead (name -> text; a .frm is a form, a .ctl a user
  // control, a .bas a module) and selects the first.
  void Open(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string vbp = "Type=Exe\r\n";
    for (const auto& [file, text] : files) {
      WriteFile(dir_ / file, text);
      const std::string stem = file.substr(0, file.find('.'));
      const std::string extension = vb::LCase(file.substr(file.find('.')));
      if (extension == ".frm") vbp += "Form=" + file + "\r\n";
      if (extension == ".ctl") vbp += "UserControl=" + file + "\r\n";
      if (extension == ".bas") vbp += "Module=" + stem + "; " + file + "\r\n";
    }
    WriteFile(dir_ / "Tools.vbp", vbp + "Name=\"Tools\"\r\nExeName32=\"Tools.exe\"\r\n");
    vbe = std::make_unique<vbide::VBE>();
    vbe->OpenProject((dir_ / "Tools.vbp").string());
    gobjVBInstance = vbe.get();
    vbe->SetSelectedVBComponent(vbe->ActiveVBProject()->VBComponents().Item(1L));
  }

  vbide::VBControl& Control(std::string_view form, std::string_view name, long index = -1) {
    for (const auto& c : Component(form)->Designer()->VBControls())
      if (c->Name() == name && c->Index() == index) return *c;
    throw std::runtime_error("no control " + std::string(name));
  }
  std::string Value(std::string_view form, std::string_view name, std::string_view property, long index = -1) {
    return Control(form, name, index).Properties(property).Value().ToText();
  }
};

}  // namespace qv::test
