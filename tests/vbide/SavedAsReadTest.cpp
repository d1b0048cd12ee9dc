// A module nothing has changed since it was read is written from the bytes it was read from, whole,
// without joining its lines one by one. Each module below is read twice: one copy is knocked off
// that way by an edit taken back, the other is not, and after every step of a random sequence
// (edits that change nothing, edits taken back, attributes set to what they were, a rename, edits
// refused) both must write the same text: whatever the first step, the module that was read whole
// must notice it and write what its lines say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TempCopy.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;
using testing::OwnFixtures;
using testing::SharedSample;
using testing::TempCopy;

// Shapes the line splitting and the hidden lines must keep: ends of every kind, no final break, a
// byte-order mark, a lone CR in a literal, attribute lines first, after a continued title and last,
// a trailing NUL or Ctrl-Z, an empty file.
const std::vector<std::pair<std::string, std::string>> kShapes = {
    {"modLfOnly.bas", "Attribute VB_Name = \"modLfOnly\"\nSub A()\n  x = 1\r\nEnd Sub\n"},
    {"modCrOnly.bas", "Attribute VB_Name = \"modCrOnly\"\rSub A()\r\n  x = 1\nEnd Sub\r"},
    {"modOpen.bas", "\xEF\xBB\xBF" "Attribute VB_Name = \"modOpen\"\r\nSub A()\r\nEnd Sub"},
    {"modLoneCr.bas", "Attribute VB_Name = \"modLoneCr\"\r\nSub A()\r\n  s = \"a\rb\"\r\nEnd Sub\r\n\r\n"},
    {"clsHidden.cls",
     "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsHidden\"\r\n"
     "Attribute VB_Exposed = False\r\nOption Explicit\r\nPublic Property Get Value() As Long\r\n"
     "Attribute Value.VB_UserMemId = 0\r\n  Value = 1\r\nEnd Property\r\nPublic Function Joined(a As Long, _\r\n"
     "    b As Long) As Long\r\nAttribute Joined.VB_Description = \"two\"\r\nEnd Function\r\n"
     "Attribute Joined.VB_HelpID = 1\r\n"},
    {"modEmpty.bas", "Attribute VB_Name = \"modEmpty\"\r\n"},
    // What editors and old tools leave at a file's end, LF-CR ends, and a file of nothing at all.
    {"modNul.bas", std::string("Attribute VB_Name = \"modNul\"\r\nSub A()\r\nEnd Sub\r\n") + '\0'},
    {"modCtrlZ.bas", "Attribute VB_Name = \"modCtrlZ\"\r\nSub A()\r\nEnd Sub\r\n\x1A"},
    {"modLfCr.bas", "Attribute VB_Name = \"modLfCr\"\n\rSub A()\n\r  x = 1\n\rEnd Sub\n\r"},
    {"modNothing.bas", ""},
};

const std::vector<std::string> kPool = {"", "' note", "    x = 1", "Sub Extra()", "End Sub", "a _", "\r\n",
                                        "b\r\nc", "Attribute Fake.VB_UserMemId = 0", "  s = \"\r\""};

// The modules of the fixtures: real files, forms and controls among them.
std::vector<fs::path> FixtureModules() {
  std::vector<fs::path> files;
  for (const fs::path& root : {fs::path(QV_TEST_FIXTURES) / "shapes", OwnFixtures(), SharedSample()})
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".bas" || ext == ".cls" || ext == ".frm" || ext == ".ctl") files.push_back(e.path());
    }
  std::sort(files.begin(), files.end());
  return files;
}

// One copy of a module in a new project of its own.
struct Copy {
  explicit Copy(const fs::path& file) {
    VBComponents& components = vbe.VBProjects().Add(vbext_pt_StandardExe)->VBComponents();
    components.Remove(components.Item(1));  // its Form1: a module may have that name
    component = components.Import(vb::PathText(file));
  }
  CodeModule& Code() { return *component->CodeModule(); }

  VBE vbe;
  std::shared_ptr<VBComponent> component;
};

class Twins {
 public:
  Twins(const fs::path& file, unsigned seed) : read_(file), joined_(file), random_(seed) {
    const std::string bytes = vb::ReadFileBytes(file);
    EXPECT_EQ(read_.component->FileText(), bytes) << file;
    { CodeModule::Edit takenBack(joined_.Code()); joined_.Code().InsertLines(1, "x"); }
    EXPECT_EQ(joined_.component->FileText(), bytes) << file;
  }

  void Steps(int steps) {
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      const std::string what = Step();
      ASSERT_EQ(read_.component->FileText(), joined_.component->FileText()) << "step " << step << ": " << what;
    }
  }

 private:
  long Random(long below) { return below <= 0 ? 0 : static_cast<long>(random_() % static_cast<unsigned long>(below)); }

  // Does one thing to both copies; says what.
  std::string Step() {
    const long n = read_.Code().CountOfLines();
    const long line = 1 + Random(n);
    const std::string text = kPool[static_cast<std::size_t>(Random(static_cast<long>(kPool.size())))];
    const long kind = Random(9);
    std::string what = std::to_string(kind) + " at " + std::to_string(line) + " [" + text + "]";
    auto both = [&](auto act) {
      bool refusedA = false, refusedB = false;
      try { act(read_.Code()); } catch (const vb::VbError&) { refusedA = true; }
      try { act(joined_.Code()); } catch (const vb::VbError&) { refusedB = true; }
      EXPECT_EQ(refusedA, refusedB) << what;
    };
    switch (kind) {
      case 0:  // the same text again, where it is one line
        both([&](CodeModule& cm) {
          const std::string same(cm.Line(line));
          if (same.find_first_of("\r\n") == std::string::npos) cm.ReplaceLine(line, same);
        });
        break;
      case 1: both([&](CodeModule& cm) { cm.ReplaceLine(line, text); }); break;
      case 2: {
        const long at = 1 + Random(n + 1);
        both([&](CodeModule& cm) { cm.InsertLines(at, text); });
        break;
      }
      case 3: {
        const long count = Random(std::min(3L, n - line + 2));
        both([&](CodeModule& cm) { cm.DeleteLines(line, count); });
        break;
      }
      case 4:  // an edit taken back, or kept
      case 5: {
        const long at = 1 + Random(n + 1);
        both([&](CodeModule& cm) {
          CodeModule::Edit edit(cm);
          cm.InsertLines(at, text);
          if (n > 0) cm.DeleteLines(at == 1 ? 2 : 1);
          if (kind == 5) edit.Commit();
        });
        break;
      }
      case 6: {  // a procedure's attributes set to what they are, or one fewer
        const bool fewer = Random(2) == 0;
        both([&](CodeModule& cm) {
          const Members members = cm.Members();
          for (const Member& m : members) {
            if (m.Type() != vbext_mt_Method && m.Type() != vbext_mt_Property) continue;
            const vbext_ProcKind pk = m.Type() == vbext_mt_Property ? vbext_pk_Get : vbext_pk_Proc;
            std::vector<CodeModule::ProcAttribute> attributes;
            try { attributes = cm.ProcAttributes(m.Name(), pk); } catch (const vb::VbError&) { continue; }
            if (fewer && !attributes.empty()) attributes.pop_back();
            cm.SetProcAttributes(m.Name(), pk, attributes);
            return;
          }
        });
        what += fewer ? " fewer" : " same";
        break;
      }
      case 7:  // refused: past the last line
        both([&](CodeModule& cm) { cm.ReplaceLine(n + 1, text); });
        break;
      case 8: {  // renamed: the header and attributes change, the code does not
        const std::string name = read_.component->Name() + "R";
        read_.component->SetName(name);
        joined_.component->SetName(name);
        break;
      }
    }
    return what;
  }

  Copy read_, joined_;
  std::mt19937 random_;
};

TEST(SavedAsRead, AnyFirstStepIsSeenByAModuleReadWhole) {
  TempCopy shapes(OwnFixtures());
  std::vector<fs::path> files = FixtureModules();
  for (const auto& [name, bytes] : kShapes) {
    vb::WriteFileAtomic(shapes / name, bytes);
    files.push_back(shapes / name);
  }
  unsigned seed = 164;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // Mostly short runs: a module is read whole only until its first change.
    for (int round = 0; round < 12 && !::testing::Test::HasFailure(); ++round) {
      Twins twins(file, ++seed);
      twins.Steps(round < 9 ? 2 : 12);
    }
  }
}

}  // namespace
}  // namespace vbide
