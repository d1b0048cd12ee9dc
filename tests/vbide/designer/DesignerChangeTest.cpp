// Changing designers: property values written in the IDE's format, tab order, adding, renaming,
// deleting and selecting controls with their events, and changed designers that read back the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "DesignerTestSupport.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"
#include "support/ErrorOf.h"

using namespace vbide;
using designer_test::SampleBlock;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using qvtest::ErrorOf;

// Everything an add-in can read of a designer, as one text.
std::string Dump(VBForm& form) {
  // Each value is written with the number of its type after it, so a Long that came back as a
  // String or Double of the same text still shows up as a difference.
  std::ostringstream out;
  auto props = [&out](ControlProperties& properties) {
    for (auto& p : properties) {
      auto v = p.Value();
      out << "  " << p.Name() << "=" << v.ToText() << ":" << static_cast<int>(v.GetType());
      // A font is an object, so its size and its four style flags are spelled out here; a changed
      // flag then changes the dump as well.
      if (v.GetType() == PropertyValue::Type::Object) {
        auto f = v.AsObject();
        out << "[" << f->Size() << "," << f->Bold() << f->Italic() << f->Underline() << f->Strikethrough() << "]";
      }
      out << "\n";
    }
  };
  out << form.Name() << "\n";
  props(form.Properties());
  // Controls are written in collection order and each names what it contains, so a control that
  // moved in the order or landed in another container makes two dumps unequal.
  for (const auto& c : form.VBControls()) {
    out << c->Name() << "(" << c->Index() << ") " << c->ProgID() << " in ";
    for (const auto& d : c->ContainedVBControls()) out << d->Name() << ",";
    out << "\n";
    props(c->Properties());
  }
  return out.str();
}

// The changed designer, read back, is the same model.
void ExpectReadsBack(VBForm& form) {
  // Reading uses the form's own kind, so the same check serves forms and user controls. The dumps
  // compare the two models; the text comparison after them asks that writing the reread model
  // gives the same bytes again.
  auto again = ParseDesigner(form.Text(), form.Kind());
  EXPECT_EQ(Dump(*again), Dump(form));
  EXPECT_EQ(again->Text(), form.Text());
}

// Lines of a text that differ from another's, as "-old" / "+new" pairs.
std::vector<std::string> Diff(const std::string& before, const std::string& after) {
  // Splitting at \n leaves the \r of each CRLF on its line, which is why the expected lines in the
  // tests end in \r.
  auto lines = [](const std::string& t) {
    std::vector<std::string> out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  auto a = lines(before), b = lines(after);
  // Only the equal lines at the start and at the end are trimmed. Whatever lies between the first
  // and the last difference is reported, equal lines included: the font test expects its unchanged
  // Charset and Underline lines once with "-" and once with "+".
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // The tail may not reach back into lines the head has counted. For "a a" against "a" the head is
  // 1, the bound for the second text is 1 - 1 = 0, the tail stays 0 and the result is "-a";
  // without the bound one line would be matched twice.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::vector<std::string> diff;
  // The old lines come first as a block, then the new ones; they are not paired line by line, and
  // expected lists must follow that order.
  for (std::size_t i = head; i < a.size() - tail; ++i) diff.push_back("-" + a[i]);
  for (std::size_t i = head; i < b.size() - tail; ++i) diff.push_back("+" + b[i]);
  return diff;
}

// Gives each test a newly parsed sample form together with the text it was parsed from, so a test
// can change the form and compare the result with the starting bytes. The text must be declared
// before the form, because members are initialized in declaration order and the form is parsed
// from it.
class ChangeForm : public ::testing::Test {
 protected:
  std::string text = SampleBlock("App/frmMain.frm");
  std::shared_ptr<VBForm> form = ParseDesigner(text, DesignerKind::Form, "frmMain.frm");
  // Looks a control up by name. The two elements of the optKind array share one name, so tests
  // that need a particular element go by position instead: Item(3) is optKind(0) and Item(4) is
  // optKind(1).
  VBControlRef Control(const char* name) { return form->VBControls().Item(name); }
  long Tab(const char* name) { return Control(name)->Properties("TabIndex").Value().AsLong(); }
};

// Sets one property per case and compares only the lines that changed. The cases also cover
// conversion: the strings "False" and "1300" are written as a Boolean and a number because the
// property's type decides the format, not the type of the value passed in.
TEST_F(ChangeForm, ChangedValuesAreWrittenInTheIDEsFormat) {
  struct Case {
    const char* control;
    const char* property;
    PropertyValue value;
    std::vector<std::string> diff;
  };
  // Property names are padded to 16 columns before the "=", so CausesValidation, which has exactly
  // 16 letters, touches it. Quotes inside a string are doubled. A Boolean's comment starts at a
  // fixed column, with two spaces after -1 and three after 0, while an enumeration value such as 2
  // is followed by two spaces.
  const std::vector<Case> cases{
      {"cmdOK", "Caption", PropertyValue("Say \"Yes\""),
       {"-      Caption         =   \"OK\"\r", "+      Caption         =   \"Say \"\"Yes\"\"\"\r"}},
      {"cmdOK", "Default", PropertyValue(false),
       {"-      Default         =   -1  'True\r", "+      Default         =   0   'False\r"}},
      {"lblName", "AutoSize", PropertyValue("False"),
       {"-         AutoSize        =   -1  'True\r", "+         AutoSize        =   0   'False\r"}},
      {"cmdOK", "Width", PropertyValue("1300"), {"-      Width           =   1215\r", "+      Width           =   1300\r"}},
      {"txtName", "Top", PropertyValue(362.5), {"-         Top             =   360\r", "+         Top             =   362.5\r"}},
      // Not in the file before: placed in the IDE's alphabetical order.
      {"txtName", "Locked", PropertyValue(true), {"+         Locked          =   -1  'True\r"}},
      {"lblName", "Alignment", PropertyValue(2L), {"+         Alignment       =   2  'Center\r"}},
      {"cmdCancel", "BackColor", PropertyValue(255L), {"+      BackColor       =   &H000000FF&\r"}},
      {"cmdCancel", "CausesValidation", PropertyValue(false), {"+      CausesValidation=   0   'False\r"}},
      {"tmrClock", "Enabled", PropertyValue(false), {"+      Enabled         =   0   'False\r"}},
  };
  for (const auto& c : cases) {
    // Each case parses the sample again, so its difference holds its own change and nothing from
    // the case before.
    auto fresh = ParseDesigner(text, DesignerKind::Form);
    fresh->VBControls().Item(c.control)->Properties(c.property).SetValue(c.value);
    EXPECT_TRUE(fresh->IsDirty());
    EXPECT_EQ(Diff(text, fresh->Text()), c.diff) << c.control << "." << c.property;
    ExpectReadsBack(*fresh);
  }
  // The same value again, or a default left out of the file, changes nothing.
  Control("cmdOK")->Properties("Caption").SetValue("OK");
  Control("cmdOK")->Properties("Visible").SetValue(true);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->Text(), text);
}

TEST_F(ChangeForm, UnchangedLinesKeepTheirBytesBesideAChangedOne) {
  // Twips are 1440 to the inch and HIMETRIC units 2540, so 7000 twips give 7000 * 2540 / 1440 =
  // 12347.2, written as 12347. The old pair agrees: 7215 gives 12726.5, written as 12726.
  Control("lvwOrders")->Properties("Width").SetValue(7000L);
  // An ActiveX control's HIMETRIC extent follows its width; its column headers stay as they were.
  EXPECT_THAT(Diff(text, form->Text()),
              ElementsAre("-      Width           =   7215\r", "-      _ExtentX        =   12726\r",
                          "+      Width           =   7000\r", "+      _ExtentX        =   12347\r"));
  // Three kinds of line the change must leave alone: an enumeration with its comment, a reference
  // into the .frx file, and a property nested in a column header.
  EXPECT_THAT(form->Text(), HasSubstr("   StartUpPosition =   3  'Windows Default\r\n"));
  EXPECT_THAT(form->Text(), HasSubstr("   Icon            =   \"frmMain.frx\":0000\r\n"));
  EXPECT_THAT(form->Text(), HasSubstr("         Object.Width           =   2540\r\n"));
  ExpectReadsBack(*form);
}

// All cases run against the same form without parsing it again, so the two checks after the loop
// cover them together: one refused value that left a trace would make the form dirty or change its
// text.
TEST_F(ChangeForm, ValuesOfTheWrongKindAreRefused) {
  struct Case {
    const char* control;
    const char* property;
    PropertyValue value;
  };
  // The reasons differ: text that is no number or Boolean, a number outside the property's range
  // (Alignment 7, TabIndex -1, MaxLength 1e12), a caption with a line break, a string given for a
  // font, and names that start with a digit or are already taken by another control or by the form
  // itself. An Index of -1 means no array element, so -2 is below the lowest value allowed.
  for (const auto& c : {Case{"cmdOK", "TabIndex", PropertyValue("abc")}, Case{"cmdOK", "TabIndex", PropertyValue(-1L)},
                        Case{"cmdOK", "Default", PropertyValue("maybe")}, Case{"lblName", "Alignment", PropertyValue(7L)},
                        Case{"cmdOK", "Width", PropertyValue("wide")}, Case{"txtName", "MaxLength", PropertyValue(1e12)},
                        Case{"cmdOK", "Caption", PropertyValue("two\r\nlines")},
                        Case{"cmdOK", "Font", PropertyValue("Arial")}, Case{"mnuFileOpen", "Shortcut", PropertyValue("^P")},
                        Case{"cmdOK", "Name", PropertyValue("9lives")}, Case{"cmdOK", "Name", PropertyValue("cmdCancel")},
                        Case{"cmdOK", "Name", PropertyValue("frmMain")}, Case{"txtName", "Index", PropertyValue(-2L)}}) {
    // ErrorOf gives the number of the error raised, or 0 when there was none, so a value that is
    // wrongly accepted fails here too.
    EXPECT_EQ(ErrorOf([&] { Control(c.control)->Properties(c.property).SetValue(c.value); }),
              vb::vbErrInvalidPropertyValue)
        << c.control << "." << c.property << " = " << c.value.ToText();
  }
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->Text(), text);
}

TEST_F(ChangeForm, FontObjectChangesRewriteTheFontBlock) {
  // The property hands out the control's live font: the setters below change the form's text
  // directly, with no need to assign the object back.
  auto font = Control("txtName")->Properties("Font").Object();
  font->SetName("Arial");
  font->SetSize(12);
  font->SetBold(false);
  font->SetItalic(true);
  // Bold has no line of its own in the block; it is written as Weight, 700 when set and 400 when
  // not.
  EXPECT_THAT(Diff(text, form->Text()),
              ElementsAre("-            Name            =   \"Tahoma\"\r", "-            Size            =   9.75\r",
                          "-            Charset         =   0\r", "-            Weight          =   700\r",
                          "-            Underline       =   0   'False\r", "-            Italic          =   0   'False\r",
                          "+            Name            =   \"Arial\"\r", "+            Size            =   12\r",
                          "+            Charset         =   0\r", "+            Weight          =   400\r",
                          "+            Underline       =   0   'False\r", "+            Italic          =   -1  'True\r"));
  ExpectReadsBack(*form);

  // A font assigned back as the property's object; a control that had none gets a block.
  auto fresh = ParseDesigner(text, DesignerKind::Form);
  // This is a separate font copied from the one the control shows. Renaming it leaves the form
  // clean, and only SetObject below makes the change reach the designer.
  auto copy = std::make_shared<StdFont>(*fresh->VBControls().Item("cmdOK")->Properties("Font").Object());
  copy->SetName("Verdana");
  EXPECT_FALSE(fresh->IsDirty());
  fresh->VBControls().Item("cmdOK")->Properties("Font").SetObject(copy);
  EXPECT_THAT(fresh->Text(), HasSubstr("      Default         =   -1  'True\r\n      BeginProperty Font \r\n"
                                       "         Name            =   \"Verdana\"\r\n"
                                       "         Size            =   8.25\r\n"));
  ExpectReadsBack(*fresh);
}

// Writing a TabIndex takes the control out of the order and puts it in at the new place, and the
// controls in between shift by one. Each case lists the numbers of all eight controls afterwards,
// so a gap or a repeated number would show.
TEST_F(ChangeForm, TabIndexMovesOneControlAndRenumbersTheRest) {
  // Tab order of the sample: fraCustomer 0, lblName 1, txtName 2, optKind(0) 3, optKind(1) 4,
  // lvwOrders 5, cmdOK 6, cmdCancel 7.
  struct Case {
    const char* control;
    long to;
    std::vector<long> order;  // fraCustomer, lblName, txtName, optKind0, optKind1, lvwOrders, cmdOK, cmdCancel
  };
  // Moving txtName from 2 to 5 pulls the controls at 3, 4 and 5 down to 2, 3 and 4 and leaves 0,
  // 1, 6 and 7 alone. A number past the end means the last place: cmdOK written with 99 gets 7,
  // and cmdCancel drops to 6.
  for (const auto& c : {Case{"cmdCancel", 0, {1, 2, 3, 4, 5, 6, 7, 0}}, Case{"fraCustomer", 7, {7, 0, 1, 2, 3, 4, 5, 6}},
                        Case{"txtName", 5, {0, 1, 5, 2, 3, 4, 6, 7}}, Case{"cmdOK", 99, {0, 1, 2, 3, 4, 5, 7, 6}},
                        Case{"lvwOrders", 5, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
    auto f = ParseDesigner(text, DesignerKind::Form);
    f->VBControls().Item(c.control)->Properties("TabIndex").SetValue(c.to);
    std::vector<long> order;
    for (const char* n : {"fraCustomer", "lblName", "txtName"})
      order.push_back(f->VBControls().Item(n)->Properties("TabIndex").Value().AsLong());
    // The two optKind elements are read by position because a name alone cannot tell them apart.
    order.push_back(f->VBControls().Item(3)->Properties("TabIndex").Value().AsLong());
    order.push_back(f->VBControls().Item(4)->Properties("TabIndex").Value().AsLong());
    for (const char* n : {"lvwOrders", "cmdOK", "cmdCancel"})
      order.push_back(f->VBControls().Item(n)->Properties("TabIndex").Value().AsLong());
    EXPECT_EQ(order, c.order) << c.control << " to " << c.to;
    // Writing lvwOrders to the place it already has must not make the form dirty; the other cases
    // move something and must.
    EXPECT_EQ(f->IsDirty(), (c.order != std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7}));
    ExpectReadsBack(*f);
  }
}

TEST_F(ChangeForm, TabIndexWritesInARowStayOneOrderAcrossAddsAndDeletes) {
  // A whole order written control by control, as the Tab Controller's Set button does, with a
  // control added and one deleted between the writes: each write sees the others and the changes.
  const auto order = [&] {
    // Lists the controls by TabIndex as "name" plus index, where -1 stands for a control outside
    // an array, and checks on the way that the numbers run 0, 1, 2 and so on without gap or
    // repeat.
    std::vector<std::pair<long, std::string>> tabs;
    // Timers and menus raise an error when asked for a TabIndex, and that error is used here to
    // leave them out.
    for (const auto& c : form->VBControls())
      if (!ErrorOf([&] { c->Properties("TabIndex"); }))
        tabs.emplace_back(c->Properties("TabIndex").Value().AsLong(), c->Name() + std::to_string(c->Index()));
    std::sort(tabs.begin(), tabs.end());
    std::string names;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(tabs[i].first, static_cast<long>(i)) << tabs[i].second;
      names += tabs[i].second + " ";
    }
    return names;
  };
  // Each write to 0 pushes the controls written before it down by one, so the last one written
  // ends up first. The optKind elements are never written and drift to the end in their old order.
  for (const char* n : {"cmdCancel", "cmdOK", "lvwOrders", "txtName", "lblName", "fraCustomer"})
    Control(n)->Properties("TabIndex").SetValue(static_cast<long>(0));
  EXPECT_EQ(order(), "fraCustomer-1 lblName-1 txtName-1 lvwOrders-1 cmdOK-1 cmdCancel-1 optKind0 optKind1 ");
  // The new text box starts at the end of the order with 8 and is then moved to 1, so the
  // following write of cmdCancel to 2 has to count it.
  auto added = form->VBControls().Add("VB.TextBox");
  added->Properties("TabIndex").SetValue(1L);
  Control("cmdCancel")->Properties("TabIndex").SetValue(2L);
  EXPECT_EQ(order(), "fraCustomer-1 Text1-1 cmdCancel-1 lblName-1 txtName-1 lvwOrders-1 cmdOK-1 optKind0 optKind1 ");
  // Deleting closes the gap at once; the writes after it count places among the eight controls
  // that remain.
  Control("lblName")->Delete();
  Control("cmdOK")->Properties("TabIndex").SetValue(0L);
  Control("fraCustomer")->Properties("TabIndex").SetValue(99L);
  EXPECT_EQ(order(), "cmdOK-1 Text1-1 cmdCancel-1 txtName-1 lvwOrders-1 optKind0 optKind1 fraCustomer-1 ");
  ExpectReadsBack(*form);
}

TEST_F(ChangeForm, AWholeRunOfTabIndexesEndsAsWritingThemOneByOne) {
  // The run a tool hands over in one call ends with the numbers and the bytes that writing each
  // TabIndex in turn gives, whatever the shape of the run.
  struct Case {
    // One run of writes with a label for failure messages. The edit is optional: left out, both of
    // its pointers are null and the sample is read as it stands.
    const char* shape;
    std::vector<std::pair<const char*, long>> writes;  // "name" or "name(index)", TabIndex
    std::pair<const char*, const char*> edit{};         // the form read with this line changed
  };
  // A line not in the IDE's spelling shows, once written, every control a write moved or passed.
  constexpr std::pair<const char*, const char*> kRepeated{"TabIndex        =   2", "TabIndex        =   0"};
  // This is the line of lvwOrders, stripped of its padding. Once the control counts as changed,
  // the line is written with padding again, even if its number is still 5.
  constexpr std::pair<const char*, const char*> kByHand{"TabIndex        =   5", "TabIndex=5"};
  // Takes out the line of fraCustomer, the control at 0. If a write passes it, the line appears in
  // the written text.
  constexpr std::pair<const char*, const char*> kLeftOut{"      TabIndex        =   0\r\n", ""};
  // In the case with two controls written twice, cmdOK goes to 2, lblName to 5, cmdOK back to 6
  // and lblName back to 1, which restores the original order. lvwOrders went from 5 to 6 and back
  // on the way, so its hand-spelled line must still be rewritten. Comparing final numbers with
  // starting ones would miss that.
  const std::vector<Case> cases{
      {"turned round", {{"cmdCancel", 0}, {"cmdOK", 1}, {"lvwOrders", 2}, {"optKind(1)", 3}, {"optKind(0)", 4},
                        {"txtName", 5}, {"lblName", 6}, {"fraCustomer", 7}}},
      {"already in order", {{"fraCustomer", 0}, {"lblName", 1}, {"txtName", 2}, {"optKind(0)", 3}, {"optKind(1)", 4},
                            {"lvwOrders", 5}, {"cmdOK", 6}, {"cmdCancel", 7}}},
      {"containers first, each followed by what it holds",
       {{"cmdOK", 0}, {"fraCustomer", 1}, {"txtName", 2}, {"lblName", 3}, {"optKind(1)", 4}, {"optKind(0)", 5}}},
      {"a control array turned round", {{"optKind(1)", 3}, {"optKind(0)", 4}}},
      {"places left by controls gone and a timer",
       {{"lvwOrders", 1}, {"tmrClock", 2}, {"optKind(0)", 4}, {"fraCustomer", 6}, {"cmdCancel", 7}}},
      {"past the end", {{"lblName", 6}, {"txtName", 40}}},
      {"numbers that fall and a control twice", {{"cmdOK", 5}, {"lblName", 1}, {"cmdOK", 0}, {"fraCustomer", 99}}},
      {"read with repeated numbers", {{"cmdCancel", 0}, {"txtName", 1}, {"cmdOK", 2}}, kRepeated},
      {"nothing to write", {}},
      // Every control a write moved or passed is changed, as the IDE marks it, even where a later
      // write puts it back: the form is dirty and their lines are written anew.
      {"a control moved and put back", {{"cmdOK", 0}, {"cmdOK", 6}}},
      {"a control passed and passed back", {{"cmdOK", 0}, {"cmdOK", 6}}, kByHand},
      {"a control passed whose line the file leaves out", {{"cmdOK", 0}, {"cmdOK", 6}}, kLeftOut},
      {"a control passed by one written twice", {{"cmdOK", 2}, {"lblName", 5}, {"cmdOK", 6}, {"lblName", 1}}, kByHand},
      {"a control written to its own place", {{"lvwOrders", 5}}, kByHand},
  };
  // Splits a key such as "optKind(1)" into name and index; stol stops at the closing bracket. A
  // key without a bracket keeps the index -1, which is what a control outside an array reports.
  const auto find = [](VBForm& f, std::string key) {
    long index = -1;
    if (auto open = key.find('('); open != std::string::npos) {
      index = std::stol(key.substr(open + 1));
      key.resize(open);
    }
    for (const auto& c : f.VBControls())
      if (c->Name() == key && c->Index() == index) return c;
    // A misspelled key in the case table ends the test with its name instead of handing back a
    // null control.
    throw std::runtime_error("no control " + key);
  };
  for (const auto& c : cases) {
    std::string start = text;
    // The edit replaces the first match only, and the assertion stops the test if the sample no
    // longer contains the line, since the case would otherwise run on an unedited form.
    if (c.edit.first) {
      const auto at = start.find(c.edit.first);
      ASSERT_NE(at, std::string::npos);
      start.replace(at, std::string_view(c.edit.first).size(), c.edit.second);
    }
    auto oneByOne = ParseDesigner(start, DesignerKind::Form, "frmMain.frm");
    auto atOnce = ParseDesigner(start, DesignerKind::Form, "frmMain.frm");
    // The run holds plain pointers into atOnce, which owns the controls and lives until the end of
    // the loop body.
    std::vector<std::pair<VBControl*, long>> run;
    for (const auto& [key, tabIndex] : c.writes) {
      // Writing TabIndex to a timer would raise an error, so the one-by-one form skips it. The run
      // still receives the timer, which makes SetTabIndexes responsible for passing over such
      // controls without counting them.
      if (auto control = find(*oneByOne, key); control->Properties().Find("TabIndex"))
        control->Properties("TabIndex").SetValue(tabIndex);
      run.emplace_back(find(*atOnce, key).get(), tabIndex);
    }
    atOnce->SetTabIndexes(run);
    // The numbers are gathered separately from the text so that a failure shows which control got
    // the wrong place before the longer text comparison.
    std::string expected, got;
    for (const auto& control : oneByOne->VBControls())
      if (control->Properties().Find("TabIndex"))
        expected += control->Name() + std::to_string(control->Index()) + "=" +
                    control->Properties("TabIndex").Value().ToText() + " ";
    for (const auto& control : atOnce->VBControls())
      if (control->Properties().Find("TabIndex"))
        got += control->Name() + std::to_string(control->Index()) + "=" +
               control->Properties("TabIndex").Value().ToText() + " ";
    EXPECT_EQ(got, expected) << c.shape;
    EXPECT_EQ(atOnce->IsDirty(), oneByOne->IsDirty()) << c.shape;
    EXPECT_EQ(atOnce->Text(), oneByOne->Text()) << c.shape;
    // The order stays kept for the writes after: one more write lands as it would have.
    find(*oneByOne, "cmdOK")->Properties("TabIndex").SetValue(3L);
    // A run that left the text right but the kept order wrong would show only now, when a further
    // write shifts the controls again.
    find(*atOnce, "cmdOK")->Properties("TabIndex").SetValue(3L);
    EXPECT_EQ(atOnce->Text(), oneByOne->Text()) << c.shape;
  }
}

// Runs of every shape on a form whose TabIndex lines are all spelled by hand, so that the text
// shows each control any write moved or passed: a write placed wrong, or a control marked that
// one write after another would leave alone (or the other way round), changes the bytes.
TEST_F(ChangeForm, AnyRunOfTabIndexesMarksWhatWritingThemOneByOneMarks) {
  // The pattern is 20 characters long: the name padded to 16, the "=" and three spaces. The
  // replacement does not contain it, so searching again from the same position moves on to the
  // next line.
  std::string start = text;
  for (std::size_t at = 0; (at = start.find("TabIndex        =   ", at)) != std::string::npos;)
    start.replace(at, 20, "TabIndex=");
  // The seed is fixed and the generator's raw output is used with %, so the runs are the same each
  // time and a failure can be repeated.
  std::mt19937 random(112);
  for (int run = 0; run < 2000; ++run) {
    auto oneByOne = ParseDesigner(start, DesignerKind::Form, "frmMain.frm");
    auto atOnce = ParseDesigner(start, DesignerKind::Form, "frmMain.frm");
    // Mostly controls in the order, now and then one without a TabIndex (a timer, a menu).
    std::vector<long> items;
    // Positions count from 1. A control without a TabIndex is taken only when its position is a
    // multiple of 4, which keeps such controls in the minority.
    for (long i = 1; i <= oneByOne->VBControls().Count(); ++i)
      if (oneByOne->VBControls().Item(i)->Properties().Find("TabIndex") || i % 4 == 0) items.push_back(i);
    std::vector<std::pair<VBControl*, long>> writes;
    std::string shown;
    // A run has 1 to 8 writes and may name the same control more than once, which is where marking
    // passed controls is hardest to get right.
    for (int w = 0, n = 1 + static_cast<int>(random() % 8); w < n; ++w) {
      const long item = items[random() % items.size()];
      const long tabIndex = static_cast<long>(random() % 10);  // 8 and 9 are past the end
      // Both forms were parsed from the same text, so the same position names the same control in
      // each.
      auto control = oneByOne->VBControls().Item(item);
      if (control->Properties().Find("TabIndex")) control->Properties("TabIndex").SetValue(tabIndex);
      writes.emplace_back(atOnce->VBControls().Item(item).get(), tabIndex);
      // The run is recorded as readable text, because the loop has no named cases; the assertions
      // below print it and stop at the first run that fails.
      shown += control->Name() + std::to_string(control->Index()) + "=" + std::to_string(tabIndex) + " ";
    }
    atOnce->SetTabIndexes(writes);
    ASSERT_EQ(atOnce->IsDirty(), oneByOne->IsDirty()) << shown;
    ASSERT_EQ(atOnce->Text(), oneByOne->Text()) << shown;
  }
}

// The valid write comes first on purpose: cmdOK still being at 6 afterwards shows that the whole
// run was checked before anything was moved.
TEST_F(ChangeForm, AWholeRunOfTabIndexesRefusesANegativeNumberBeforeAnyChange) {
  const long code = ErrorOf([&] {
    form->SetTabIndexes({{Control("cmdOK").get(), 0}, {Control("cmdCancel").get(), -1}});
  });
  EXPECT_EQ(code, vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(Tab("cmdOK"), 6);
  EXPECT_FALSE(form->IsDirty());
  // A run that would otherwise be accepted is refused on a read-only form, with the read-only
  // error instead of the one for a bad value.
  form->SetReadOnly(true);
  EXPECT_EQ(ErrorOf([&] { form->SetTabIndexes({{Control("cmdOK").get(), 0}}); }), vb::vbErrReadOnlyComponent);
  EXPECT_EQ(Tab("cmdOK"), 6);
}

TEST_F(ChangeForm, AddNamesControlsAsTheIDEDoes) {
  std::vector<std::string> added;
  // The handler reads the count as well, so each entry shows that the control was already in the
  // collection: the sample has 15 controls and the first addition reports 16. The token is kept to
  // disconnect the handler later.
  auto token = form->VBControlsEvents().ItemAdded.Connect([&](const VBControlRef& c) {
    // The control exists with its properties when the event arrives.
    added.push_back(c->Name() + ":" + c->Properties("Name").Value().AsString() + ":" +
                    std::to_string(form->VBControls().Count()));
  });
  // The name comes from the class and not simply from the ProgID: CheckBox gives Check1, and
  // TreeCtrl gives TreeView1.
  for (const char* progID : {"VB.TextBox", "VB.TextBox", "VB.CommandButton", "VB.Label", "VB.Frame", "VB.CheckBox",
                             "VB.OptionButton", "VB.ComboBox", "VB.ListBox", "VB.PictureBox", "VB.Image", "VB.Timer",
                             "MSComctlLib.ListViewCtrl", "MSComctlLib.TreeCtrl"})
    form->VBControls().Add(progID);
  EXPECT_THAT(added, ElementsAre("Text1:Text1:16", "Text2:Text2:17", "Command1:Command1:18", "Label1:Label1:19",
                                 "Frame1:Frame1:20", "Check1:Check1:21", "Option1:Option1:22", "Combo1:Combo1:23",
                                 "List1:List1:24", "Picture1:Picture1:25", "Image1:Image1:26", "Timer1:Timer1:27",
                                 "ListView1:ListView1:28", "TreeView1:TreeView1:29"));
  form->VBControlsEvents().ItemAdded.Disconnect(token);

  // The lowest free number; names compare without case.
  form->VBControls().Item("Text1")->SetName("txtFirst");
  // Command1 becomes free with this rename, while COMMAND2 blocks the number 2 whatever its case.
  // The next two buttons are therefore Command1 and Command3.
  form->VBControls().Item("Command1")->SetName("COMMAND2");
  EXPECT_EQ(form->VBControls().Add("VB.TextBox")->Name(), "Text1");
  EXPECT_EQ(form->VBControls().Add("VB.CommandButton")->Name(), "Command1");
  EXPECT_EQ(form->VBControls().Add("VB.CommandButton")->Name(), "Command3");
  // Still 14: the three controls added after the disconnect were not recorded.
  EXPECT_EQ(added.size(), 14u);
}

TEST_F(ChangeForm, AddedControlsHaveTheirClassDefaultsAndTheNextTabIndex) {
  auto text1 = form->VBControls().Add("VB.TextBox");
  EXPECT_EQ(text1->Properties("Text").Value().AsString(), "Text1");
  // The sample uses 0 to 7, so the first new control gets 8. The label gets 9 although it sits
  // inside the frame, because the tab order runs through the whole form.
  EXPECT_EQ(text1->Properties("TabIndex").Value().AsLong(), 8);
  EXPECT_EQ(text1->Properties("Width").Value().Number(), 1215);
  EXPECT_EQ(text1->Index(), -1);
  auto label = form->VBControls().Add("VB.Label", Control("fraCustomer"));
  EXPECT_EQ(label->Properties("Caption").Value().AsString(), "Label1");
  EXPECT_EQ(label->Properties("TabIndex").Value().AsLong(), 9);
  EXPECT_EQ(label->Container()->Name(), "fraCustomer");
  auto timer = form->VBControls().Add("VB.Timer");
  EXPECT_EQ(ErrorOf([&] { timer->Properties("TabIndex"); }), vb::vbErrMethodNotSupported);
  auto item = form->VBControls().Add("VB.Menu", Control("mnuHelp"));
  EXPECT_EQ(item->Container()->Name(), "mnuHelp");

  // Written where the IDE writes them: controls before the menus, a menu item under its menu.
  std::string out = form->Text();
  // Properties are written in alphabetical order, and the timer, which has no size or TabIndex,
  // gets only Left and Top.
  EXPECT_THAT(out, HasSubstr("   End\r\n   Begin VB.TextBox Text1 \r\n      Height          =   495\r\n"
                             "      Left            =   0\r\n      TabIndex        =   8\r\n"
                             "      Text            =   \"Text1\"\r\n      Top             =   0\r\n"
                             "      Width           =   1215\r\n   End\r\n   Begin VB.Timer Timer1 \r\n"
                             "      Left            =   0\r\n      Top             =   0\r\n   End\r\n"
                             "   Begin VB.Menu mnuFile \r\n"));
  EXPECT_THAT(out, HasSubstr("         Caption         =   \"&About\"\r\n      End\r\n      Begin VB.Menu Menu1 \r\n"
                             "         Caption         =   \"Menu1\"\r\n      End\r\n   End\r\nEnd\r\n"));
  EXPECT_THAT(out, HasSubstr("      End\r\n      Begin VB.Label Label1 \r\n         Caption         =   \"Label1\"\r\n"));
  ExpectReadsBack(*form);

  // A container must be able to hold the new control: a button holds nothing, a menu holds only
  // menus, and a frame takes no menu. The last call names a class that does not exist and fails
  // with the same error.
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Add("VB.TextBox", Control("cmdOK")); }), vb::vbErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Add("VB.TextBox", Control("mnuFile")); }), vb::vbErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Add("VB.Menu", Control("fraCustomer")); }), vb::vbErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Add("No.SuchThing"); }), vb::vbErrInvalidProcedureCall);
}

// Adding a control from an ActiveX library must also add the library's Object line above the form
// block. The ProgID used to create the control ends in Ctrl, while its class name and the Begin
// line use the short form ListView.
TEST(DesignerAdd, AnActiveXControlBringsItsLibraryLine) {
  std::string text = SampleBlock("App/ctlBadge.ctl");
  auto badge = ParseDesigner(text, DesignerKind::UserControl);
  auto list = badge->VBControls().Add("MSComctlLib.ListViewCtrl");
  EXPECT_EQ(list->Name(), "ListView1");
  EXPECT_EQ(list->ClassName(), "ListView");
  EXPECT_EQ(list->Properties("TabIndex").Value().AsLong(), 1);
  // A second control from the same library must not repeat the line: the expected text below goes
  // from one Object line straight to Begin.
  badge->VBControls().Add("MSComctlLib.ImageListCtrl");
  std::string out = badge->Text();
  EXPECT_EQ(out.find("VERSION 5.00\r\nObject = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\r\n"
                     "Begin VB.UserControl ctlBadge \r\n"),
            0u);
  // The extent is worked out from the default width: 2295 * 2540 / 1440 = 4048.1, written as 4048.
  EXPECT_THAT(out, HasSubstr("   Begin MSComctlLib.ListView ListView1 \r\n      Height          =   1215\r\n"
                             "      Left            =   0\r\n      TabIndex        =   1\r\n      Top             =   0\r\n"
                             "      Width           =   2295\r\n      _ExtentX        =   4048\r\n"));
  ExpectReadsBack(*badge);
}

TEST_F(ChangeForm, RenamingRaisesItemRenamedAfterTheRename) {
  std::vector<std::string> seen;
  // The handler looks the control up by its new name, so "found" proves that the rename was
  // complete when the event came. The old name and old index are passed along because the control
  // no longer has them.
  form->VBControlsEvents().ItemRenamed.Connect([&](const VBControlRef& c, const std::string& oldName, long oldIndex) {
    seen.push_back(c->Name() + "<" + oldName + "(" + std::to_string(oldIndex) + ")" +
                   (form->VBControls().Item(c->Name()) == c ? " found" : " missing"));
  });
  Control("cmdOK")->SetName("cmdAccept");
  form->VBControls().Item(3)->Properties("Name").SetValue("optType");
  form->VBControls().Item(3)->Properties("Index").SetValue(5L);  // the array's first element
  // Giving an index makes txtName an array element, and -1 takes it out again. Both count as a
  // rename, with the name the same and only the old index telling them apart.
  Control("txtName")->Properties("Index").SetValue(0L);
  Control("txtName")->Properties("Index").SetValue(-1L);
  EXPECT_THAT(seen, ElementsAre("cmdAccept<cmdOK(-1) found", "optType<optKind(0) found", "optType<optType(0) found",
                                "txtName<txtName(-1) found", "txtName<txtName(0) found"));
  std::string out = form->Text();
  EXPECT_THAT(out, HasSubstr("   Begin VB.CommandButton cmdAccept \r\n      Caption         =   \"OK\"\r\n"));
  EXPECT_THAT(out, HasSubstr("      Begin VB.OptionButton optType \r\n         Caption         =   \"&Retail\"\r\n"
                             "         Height          =   255\r\n         Index           =   5\r\n"));
  // An element renamed into another array joins it when its index is free there.
  form->VBControls().Item(4)->SetName("optType");
  // After joining, this element is optType(1) beside optType(5). Index 5 is taken, and -1 would
  // leave a plain control sharing its name with an array element, so both are refused.
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Item(4)->Properties("Index").SetValue(5L); }),
            vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Item(4)->Properties("Index").SetValue(-1L); }),
            vb::vbErrInvalidPropertyValue);
  // A control without an index cannot take the name of an array. The count of 6 below shows that
  // the refused changes raised no event.
  EXPECT_EQ(ErrorOf([&] { Control("lblName")->SetName("optType"); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(seen.size(), 6u);
  ExpectReadsBack(*form);
}

TEST_F(ChangeForm, DeletingAContainerRemovesWhatItHoldsAndClosesTheTabOrder) {
  // One selected control lies inside the frame and one outside, to show that only the deleted one
  // leaves the selection.
  Control("txtName")->SetInSelection(true);
  Control("cmdOK")->SetInSelection(true);
  std::vector<std::string> events;
  form->SelectedVBControlsEvents().ItemRemoved.Connect(
      [&](const VBControlRef& c) { events.push_back("unselect " + c->Name()); });
  form->VBControlsEvents().ItemRemoved.Connect([&](const VBControlRef& c) {
    // Still on the designer, its properties readable.
    events.push_back("remove " + c->Name() + " " +
                     (c->IsMenu() ? c->Properties("Caption").Value().ToText()
                                  : c->Properties("TabIndex").Value().ToText()) + " " +
                     std::to_string(form->VBControls().Count()));
  });
  auto frame = Control("fraCustomer");
  frame->Delete();
  // The selection is cleared first, then the container is announced, then its contents in
  // collection order. All entries show the old TabIndex and a count of 15, so controls leave the
  // collection and the order is renumbered only after the last event.
  EXPECT_THAT(events, ElementsAre("unselect txtName", "remove fraCustomer 0 15", "remove txtName 2 15",
                                  "remove optKind 3 15", "remove optKind 4 15", "remove lblName 1 15"));
  EXPECT_EQ(form->VBControls().Count(), 10);
  EXPECT_EQ(form->SelectedVBControls().Count(), 1);
  // Places 0 to 4 belonged to the frame and its contents, so the remaining three controls move
  // down by five.
  EXPECT_EQ(Tab("lvwOrders"), 0);
  EXPECT_EQ(Tab("cmdOK"), 1);
  EXPECT_EQ(Tab("cmdCancel"), 2);
  // A reference held past the deletion still works for reading, but the control has no parent any
  // more and writing to it raises an error.
  EXPECT_EQ(frame->Parent(), nullptr);
  EXPECT_EQ(ErrorOf([&] { frame->Properties("Caption").SetValue("x"); }), vb::vbErrObjectNotSet);
  EXPECT_EQ(frame->Properties("Caption").Value().AsString(), "&Customer");
  EXPECT_EQ(form->Text().find("fraCustomer"), std::string::npos);
  ExpectReadsBack(*form);

  events.clear();
  Control("mnuFile")->Delete();
  // Deleting a menu takes its items along in the same way, leaving 10 - 4 = 6 controls.
  EXPECT_THAT(events, ElementsAre("remove mnuFile &File 10", "remove mnuFileOpen &Open... 10",
                                  "remove mnuFileSep1 - 10", "remove mnuFileExit E&xit 10"));
  EXPECT_EQ(form->VBControls().Count(), 6);
  EXPECT_EQ(form->VBControls().Item(6)->Name(), "mnuHelpAbout");
  ExpectReadsBack(*form);
}

TEST_F(ChangeForm, SelectionKeepsJoiningOrderAndRaisesItsEvents) {
  std::vector<std::string> events;
  // The digit after each name is InSelection at the time of the event: 1 when added and 0 when
  // removed, so the state has already changed when a handler runs.
  auto added = form->SelectedVBControlsEvents().ItemAdded.Connect(
      [&](const VBControlRef& c) { events.push_back("+" + c->Name() + std::to_string(c->InSelection())); });
  form->SelectedVBControlsEvents().ItemRemoved.Connect(
      [&](const VBControlRef& c) { events.push_back("-" + c->Name() + std::to_string(c->InSelection())); });
  auto& selection = form->SelectedVBControls();
  selection.Add(Control("cmdOK"));
  Control("lblName")->SetInSelection(true);
  selection.Add(Control("cmdOK"));  // already selected: nothing happens
  selection.Add(Control("txtName"));
  EXPECT_EQ(selection.Count(), 3);
  // The selection counts from 0, unlike VBControls, which counts from 1; with three controls
  // selected, Item(3) is already out of range.
  EXPECT_EQ(selection.Item(0)->Name(), "cmdOK");
  EXPECT_EQ(selection.Item(2)->Name(), "txtName");
  EXPECT_EQ(ErrorOf([&] { selection.Item(3); }), vb::vbErrSubscriptOutOfRange);
  selection.Remove(Control("lblName"));
  EXPECT_EQ(selection.Item(1)->Name(), "txtName");
  form->SelectedVBControlsEvents().ItemAdded.Disconnect(added);
  // Joins without an entry, since the handler for additions is gone. The one for removals is still
  // connected, so Clear below records lvwOrders last, in joining order.
  Control("lvwOrders")->SetInSelection(true);
  selection.Clear();
  EXPECT_THAT(events, ElementsAre("+cmdOK1", "+lblName1", "+txtName1", "-lblName0", "-cmdOK0", "-txtName0",
                                  "-lvwOrders0"));
  EXPECT_EQ(selection.Count(), 0);
  auto other = ParseDesigner(SampleBlock("App/ctlBadge.ctl"), DesignerKind::UserControl);
  // A control of another designer cannot join this form's selection.
  EXPECT_EQ(ErrorOf([&] { selection.Add(other->VBControls().Item(1)); }), vb::vbErrInvalidProcedureCall);
  EXPECT_FALSE(form->IsDirty());
}

TEST_F(ChangeForm, AReadOnlyDesignerRefusesEveryChange) {
  // The list below tries each way into the model: properties, tab order, renaming, deleting,
  // adding, the font object a control hands out and the form's own properties. A new kind of
  // change needs its own entry here.
  form->SetReadOnly(true);
  for (const auto& change : std::vector<std::function<void()>>{
           [&] { Control("cmdOK")->Properties("Caption").SetValue("x"); },
           [&] { Control("cmdOK")->Properties("TabIndex").SetValue(0L); },
           [&] { Control("cmdOK")->SetName("cmdGo"); },
           [&] { Control("cmdOK")->Delete(); },
           [&] { form->VBControls().Add("VB.TextBox"); },
           [&] { Control("txtName")->Properties("Font").Object()->SetBold(false); },
           [&] { form->Properties("Caption").SetValue("x"); },
       })
    EXPECT_EQ(ErrorOf(change), vb::vbErrReadOnlyComponent);
  // One form serves all attempts, so this also catches a change that was partly made before the
  // error was raised.
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->Text(), text);
  // Selecting is no change to the file.
  Control("cmdOK")->SetInSelection(true);
}

TEST_F(ChangeForm, SavedDesignerIsCleanUntilTheNextChange) {
  form->Properties("Caption").SetValue("Orders");
  std::string saved = form->Text();
  // MarkSaved clears the dirty flag and leaves the changed text in place; the form does not go
  // back to what was first read.
  form->MarkSaved();
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->Text(), saved);
  // The form and its controls share one set of names, so the form cannot take a control's name,
  // just as a control cannot take the form's.
  EXPECT_EQ(ErrorOf([&] { form->Properties("Name").SetValue("cmdOK"); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { form->Properties("Index"); }), vb::vbErrMethodNotSupported);
  int renamed = 0;
  form->VBControlsEvents().ItemRenamed.Connect([&](auto&&...) { ++renamed; });
  form->Properties("Name").SetValue("frmOrders");
  EXPECT_EQ(form->Name(), "frmOrders");
  EXPECT_EQ(renamed, 0);  // the component's rename, not a control's
  // Compared with the saved text and not the original, so the caption changed earlier does not
  // appear; the rename touches only the Begin line.
  EXPECT_THAT(Diff(saved, form->Text()), ElementsAre("-Begin VB.Form frmMain \r", "+Begin VB.Form frmOrders \r"));
  ExpectReadsBack(*form);
}

}  // namespace
