// Files other editors write: a UTF-8 byte-order mark in front, lines ended by CR alone, a lone CR
// inside a line of a CR LF file. Each opens and reads as VB reads the plain file, an unchanged file
// is written back byte for byte, and a change is written in the file's own shape: the same change
// on the plain file gives the same bytes, in the other file's shape.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempCopy.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Strings.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;
using testing::OwnFixtures;
using testing::TempCopy;

const std::string kMark = "\xEF\xBB\xBF";

std::string Mark(const std::string& text) { return kMark + text; }
std::string CrOnly(const std::string& text) { return vb::Replace(text, "\r\n", "\r"); }

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// An empty folder of its own.
struct Folder {
  Folder() : copy(OwnFixtures() / "Sort") {
    for (auto& e : fs::directory_iterator(copy.Root())) fs::remove(e.path());
  }
  fs::path operator/(const std::string& rel) const { return copy / rel; }
  std::string Text(const std::string& rel) const { return copy.Text(rel); }
  TempCopy copy;
};

const std::string kCode = "Option Explicit\r\n\r\nPublic Sub Go()\r\nEnd Sub\r\n";
const std::string kAttributes = "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
                                "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n";

std::string Designer(const std::string& begin, const std::string& name, const std::string& inside) {
  return "VERSION 5.00\r\nBegin " + begin + " " + name + " \r\n   ClientHeight    =   3000\r\n" + inside +
         "End\r\nAttribute VB_Name = \"" + name + "\"\r\n" + kAttributes + kCode;
}

const std::string kLabel = "   Begin VB.Label lblName \r\n      Caption         =   \"Name\"\r\n      Height          =   300\r\n"
                           "   End\r\n";

struct Kind {
  const char* file;
  const char* entry;  // the project file's line for it
  std::string text;   // as VB writes it
};

const Kind kKinds[] = {
    {"modA.bas", "Module=modA; modA.bas", "Attribute VB_Name = \"modA\"\r\n" + kCode},
    {"clsA.cls", "Class=clsA; clsA.cls",
     "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsA\"\r\n" + kAttributes + kCode},
    {"frmA.frm", "Form=frmA.frm", Designer("VB.Form", "frmA", "   Caption         =   \"A\"\r\n" + kLabel)},
    {"ctlA.ctl", "UserControl=ctlA.ctl", Designer("VB.UserControl", "ctlA", kLabel)},
    {"pagA.pag", "PropertyPage=pagA.pag", Designer("VB.PropertyPage", "pagA", "   Caption         =   \"A\"\r\n")},
    {"deA.dsr", "Designer=deA.dsr", Designer("{C0E45035-5775-11D0-B388-00A0C9055D8E}", "deA", "")},
};

// What a person sees of a component and what a paste at line 1 and a save make of its file.
struct Seen {
  std::string name, firstLine, saved, changed;
  long controls = -1;
};

Seen OpenPasteSave(const Kind& kind, const std::string& bytes) {
  Folder folder;
  Write(folder / "P.vbp", "Type=Exe\r\n" + std::string(kind.entry) + "\r\nName=\"P\"\r\n");
  Write(folder / kind.file, bytes);
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(folder / "P.vbp"));
  auto component = project->VBComponents().Item(1);
  Seen seen;
  seen.name = component->Name();
  seen.firstLine = component->CodeModule()->Lines(1, 1);
  if (auto designer = component->Designer()) seen.controls = designer->VBControls().Count();
  vbe.SaveAll(true);  // every file written, changed or not
  seen.saved = folder.Text(kind.file);
  component->CodeModule()->InsertLines(1, "' pasted");
  vbe.SaveAll(false);
  seen.changed = folder.Text(kind.file);
  return seen;
}

TEST(EditorShapes, AByteOrderMarkIsNoPartOfTheFirstLineOfAnyKindOfModule) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    const Seen plain = OpenPasteSave(kind, kind.text);
    ASSERT_EQ(plain.saved, kind.text);
    ASSERT_EQ(plain.firstLine, "Option Explicit");
    Seen marked;
    ASSERT_NO_THROW(marked = OpenPasteSave(kind, Mark(kind.text)));
    EXPECT_EQ(marked.name, plain.name);
    EXPECT_EQ(marked.firstLine, "Option Explicit");
    EXPECT_EQ(marked.controls, plain.controls);
    EXPECT_EQ(marked.saved, Mark(kind.text));
    // The paste lands below the attribute lines, and the file keeps its mark in front of its own
    // first line.
    EXPECT_EQ(marked.changed, Mark(plain.changed));
    EXPECT_NE(plain.changed.find("\r\n' pasted\r\nOption Explicit\r\n"), std::string::npos);
  }
}

// The project and group files are read by the same rule: the mark stays in front, and a rewritten
// file keeps it.
TEST(EditorShapes, AByteOrderMarkOnTheProjectAndGroupFilesStays) {
  auto run = [](bool marked) {
    Folder folder;
    auto shape = [&](const std::string& text) { return marked ? Mark(text) : text; };
    Write(folder / "G.vbg", shape("VBGROUP 5.0\r\nStartupProject=P.vbp\r\n"));
    Write(folder / "P.vbp", shape("Type=Exe\r\nModule=modA; modA.bas\r\nName=\"P\"\r\n"));
    Write(folder / "modA.bas", kKinds[0].text);
    VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(folder / "G.vbg"));
    EXPECT_EQ(vbe.VBProjects().Count(), 1);
    auto project = vbe.VBProjects().Item(1);
    EXPECT_EQ(project->Name(), "P");
    EXPECT_EQ(project->Type(), vbext_pt_StandardExe);
    vbe.SaveAll(true);
    EXPECT_EQ(folder.Text("P.vbp"), shape("Type=Exe\r\nModule=modA; modA.bas\r\nName=\"P\"\r\n"));
    EXPECT_EQ(folder.Text("G.vbg"), shape("VBGROUP 5.0\r\nStartupProject=P.vbp\r\n"));
    project->VBComponents().Add(vbext_ct_StdModule);
    vbe.SaveAll(false);
    return folder.Text("P.vbp");
  };
  const std::string plain = run(false);
  EXPECT_NE(plain.find("Module=Module1; Module1.bas\r\n"), std::string::npos) << plain;
  EXPECT_EQ(run(true), Mark(plain));
}

// The same edits on a form, a user control and a module whose lines end in CR alone, and on their
// CR LF originals: the designer reads the same controls, and each saved file is the CR LF run's with
// CR ends.
TEST(EditorShapes, FilesWhoseLinesEndInCrAloneReadAndSaveAsTheirCrLfOriginals) {
  auto run = [](bool crOnly) {
    TempCopy copy(OwnFixtures());
    const char* files[] = {"Main/frmOrder.frm", "Main/ctlLamp.ctl", "Main/modRules.bas"};
    if (crOnly)
      for (const char* file : files) Write(copy / file, CrOnly(copy.Text(file)));
    VBE vbe;
    auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
    auto form = project->VBComponents().Item("frmOrder");
    auto designer = form->Designer();
    std::vector<std::string> seen;
    for (const auto& control : designer->VBControls()) seen.push_back(control->Name());
    seen.push_back(form->Properties("Caption").Value);
    seen.push_back(std::to_string(form->CodeModule()->CountOfLines()));
    seen.push_back(std::to_string(project->VBComponents().Item("ctlLamp")->Designer()->VBControls().Count()));
    vbe.SaveAll(true);
    for (const char* file : files) seen.push_back(copy.Text(file));
    designer->VBControls().Item("cmdOK")->Properties().Item("Caption").SetValue(PropertyValue("Go"));
    designer->VBControls().Item("txtQty")->Properties().Item("Font").Object()->SetSize(12);
    designer->VBControls().Add("VB.Label");
    form->CodeModule()->InsertLines(1, "' changed");
    project->VBComponents().Item("modRules")->CodeModule()->ReplaceLine(1, "Option Explicit ' changed");
    vbe.SaveAll(false);
    for (const char* file : files) seen.push_back(copy.Text(file));
    return seen;
  };
  const std::vector<std::string> plain = run(false);
  std::vector<std::string> expected = plain;
  for (std::size_t i = expected.size() - 6; i < expected.size(); ++i) expected[i] = CrOnly(expected[i]);
  EXPECT_EQ(run(true), expected);
}

// In a file whose lines end in LF or CR LF a lone CR is a character of its line; in a file whose
// lines end in CR it ends one. A line read with one goes back whole through the IDE's editing
// calls, and the file keeps it.
TEST(EditorShapes, ALoneCrEndsALineOnlyInAFileWhoseLinesEndInCr) {
  struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"Attribute VB_Name = \"modS\"\r\nSub Go()\r\ns = \"a\rb\"\r\n' note\rmore\r\nEnd Sub\r\n",
       {"Sub Go()", "s = \"a\rb\"", "' note\rmore", "End Sub"}},
      {"Attribute VB_Name = \"modS\"\nSub Go()\ns = \"a\rb\"\nEnd Sub\n", {"Sub Go()", "s = \"a\rb\"", "End Sub"}},
      {"Attribute VB_Name = \"modS\"\rSub Go()\rs = \"a\r\nEnd Sub\r", {"Sub Go()", "s = \"a", "End Sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Folder folder;
    Write(folder / "P.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P\"\r\n");
    Write(folder / "modS.bas", c.bytes);
    VBE vbe;
    auto module = vbe.OpenProject(vb::PathText(folder / "P.vbp"))->VBComponents().Item(1)->CodeModule();
    ASSERT_EQ(module->CountOfLines(), static_cast<long>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(module->Lines(static_cast<long>(i) + 1, 1), c.lines[i]);
    const std::string before = folder.Text("modS.bas");
    module->ReplaceLine(2, "    " + c.lines[1]);
    EXPECT_EQ(module->CountOfLines(), static_cast<long>(c.lines.size()));
    vbe.SaveAll(false);
    std::string expected = before;
    expected.insert(expected.find(c.lines[1]), "    ");
    EXPECT_EQ(folder.Text("modS.bas"), expected);
  }
}

// Text handed to the IDE splits at a lone CR as the IDE splits it, except inside a string literal
// of a module whose lines end in CR LF, where no line can end.
TEST(EditorShapes, InsertedTextKeepsALoneCrOnlyInsideALiteral) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto module = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"))->VBComponents().Item("modRules")->CodeModule();
  const long before = module->CountOfLines();
  module->InsertLines(1, "x = \"a\rb\" ' \"q\r' c\"\ry = \"\"\"\"\rz");
  EXPECT_EQ(module->Lines(1, 5), "x = \"a\rb\" ' \"q\r\n' c\"\r\ny = \"\"\"\"\r\nz\r\n" + module->Lines(5, 1));
  EXPECT_EQ(module->CountOfLines(), before + 4);
}

}  // namespace
}  // namespace vbide
