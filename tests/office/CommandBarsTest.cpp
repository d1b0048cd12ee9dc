/*
 * Drives the IDE's command bars as an add-in and a user would: bars and controls are looked up,
 * added, moved and deleted, and clicks run through the event source of a control to the handler
 * bound there. Every test builds its own bars with CreateIdeBars, so what it adds or deletes stays
 * within it. The clipboard lives outside the bars, so the test that fills it also clears it.
 * Refusals are compared by number through ErrorOf: 5 where an argument, lookup or click is
 * refused, E_FAIL_NUMBER mostly where the object itself can't do what is asked, as after its
 * deletion.
 */
#include <gtest/gtest.h>

#include "office/CommandBarEvents.h"
#include "office/CommandBars.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Clipboard.h"
#include "support/ErrorOf.h"

namespace {

using office::CommandBars;

// The number of the VbError the body raises, or 0.
using qvtest::ErrorOf;

// The name and the three bytes only give the picture some content. PasteFace is checked by
// comparing references, so the very object put on the clipboard has to come back.
vb::PictureRef SomePicture(const char* name) {
  auto p = std::make_shared<vb::Picture>();
  p->Name = name;
  p->Bits = {1, 2, 3};
  return p;
}

TEST(CommandBars, IdeBarsHaveTheIndexesAndNamesTheAddinAddresses) {
  auto bars = CommandBars::CreateIdeBars();
  struct Row {
    long index;
    const char* name;
    int type;
  };
  // Only the bars whose position matters are listed, so the gaps between the numbers are
  // deliberate. Adding a built-in bar ahead of one of these shifts its index and fails the row.
  const Row rows[] = {
      {1, "Menu Bar", office::msoBarTypeMenuBar}, {2, "Standard", office::msoBarTypeNormal},
      {15, "Code Window", office::msoBarTypePopup}, {18, "Immediate Window", office::msoBarTypePopup},
      {21, "Form Designer", office::msoBarTypePopup}, {30, "Project Window Project", office::msoBarTypePopup},
      {31, "Project Window Form", office::msoBarTypePopup}, {32, "Project Window Module", office::msoBarTypePopup},
  };
  for (const auto& r : rows) {
    auto bar = bars->Item(r.index);
    EXPECT_EQ(bar->Name(), r.name) << r.index;
    EXPECT_EQ(bar->Index(), r.index);
    EXPECT_EQ(bar->Type(), r.type) << r.name;
    EXPECT_TRUE(bar->BuiltIn());
  }
  // Compares the objects, not their names: the menu bar and bar 1 must be one and the same bar.
  EXPECT_EQ(bars->ActiveMenuBar(), bars->Item(1));
  EXPECT_TRUE(bars->Item(1)->Visible());
  EXPECT_TRUE(bars->Item(2)->Visible());

  std::vector<std::string> captions;
  // Access keys are taken out before comparing, so only the wording and the left-to-right order of
  // the menus are fixed here.
  for (const auto& c : bars->ActiveMenuBar()->Controls()) captions.push_back(office::StripAccessKey(c->Caption()));
  EXPECT_EQ(captions, (std::vector<std::string>{"File", "Edit", "View", "Project", "Format", "Debug", "Run", "Query",
                                                "Diagram", "Tools", "Add-Ins", "Window", "Help"}));

  // The menus' bars are found by name, letter case ignored, and are the popups' own bars.
  auto addIns = bars->Item("add-ins");
  EXPECT_EQ(addIns, bars->ActiveMenuBar()->Controls().Item("Add-Ins")->CommandBar());
  EXPECT_EQ(bars->Item("Window")->Type(), office::msoBarTypePopup);
  EXPECT_EQ(ErrorOf([&] { bars->Item("No Such Bar"); }), 5);
  // Valid indexes run from 1 to Count, so both one past the end and 0 raise the same error as an
  // unknown name.
  EXPECT_EQ(ErrorOf([&] { bars->Item(bars->Count() + 1); }), 5);
  EXPECT_EQ(ErrorOf([&] { bars->Item(0L); }), 5);
}

TEST(CommandBars, AddFindDeleteOfTheAddinsOwnBar) {
  auto bars = CommandBars::CreateIdeBars();
  long before = bars->Count();
  auto own = bars->Add("Qorvanette V3.3 Toolbar", office::msoBarTop);
  EXPECT_EQ(own->Index(), before + 1);
  // A bar that was just added stays hidden until its Visible is set, which also decides whether
  // its buttons can be clicked.
  EXPECT_FALSE(own->Visible());
  EXPECT_EQ(bars->Item("qorvanette v3.3 toolbar"), own);
  // Names are unique whatever their letter case, and built-in names count too. A refused Add must
  // leave no half-made bar behind, which the count below checks.
  EXPECT_EQ(ErrorOf([&] { bars->Add("QORVANETTE V3.3 TOOLBAR"); }), 5);
  EXPECT_EQ(ErrorOf([&] { bars->Add("Standard"); }), 5);
  EXPECT_EQ(bars->Count(), before + 1);

  own->Position(office::msoBarLeft);
  own->RowIndex(2);
  own->Left(40);
  own->Top(7);
  EXPECT_EQ(own->Position(), office::msoBarLeft);
  EXPECT_EQ(own->RowIndex(), 2);
  EXPECT_EQ(own->Left(), 40);
  EXPECT_EQ(own->Top(), 7);
  // Two different refusals: an ordinary bar can't take the menu bar's position, which is a bad
  // argument, while the menu bar can't be moved at all, which is a failure of the bar.
  EXPECT_EQ(ErrorOf([&] { own->Position(office::msoBarMenuBar); }), 5);
  EXPECT_EQ(ErrorOf([&] { bars->ActiveMenuBar()->Position(office::msoBarLeft); }), office::E_FAIL_NUMBER);

  // The tracker starts at before + 2, behind the add-in's own bar at before + 1, and takes over
  // that index once the own bar is deleted. An index is therefore not a lasting handle to a bar.
  auto tracker = bars->Add("Task Tracker", office::msoBarTop);
  own->Delete();
  EXPECT_TRUE(own->IsDeleted());
  EXPECT_EQ(tracker->Index(), before + 1);  // later bars move up
  EXPECT_EQ(ErrorOf([&] { bars->Item("Qorvanette V3.3 Toolbar"); }), 5);
  // A reference kept after Delete still answers IsDeleted, but changing the bar or deleting it
  // again fails. A built-in bar refuses deletion with the same number.
  EXPECT_EQ(ErrorOf([&] { own->Delete(); }), office::E_FAIL_NUMBER);
  EXPECT_EQ(ErrorOf([&] { own->Visible(true); }), office::E_FAIL_NUMBER);
  EXPECT_EQ(ErrorOf([&] { bars->Item(2)->Delete(); }), office::E_FAIL_NUMBER);

  // The name is free again once the bar is gone; an unnamed bar gets one.
  EXPECT_NO_THROW(bars->Add("Qorvanette V3.3 Toolbar"));
  EXPECT_EQ(bars->Add()->Name(), "Custom 1");
}

TEST(CommandBarControls, AddInsertsFindsByCaptionAndRefusesBadArguments) {
  auto bars = CommandBars::CreateIdeBars();
  auto& controls = bars->Item("Add-Ins")->Controls();
  ASSERT_EQ(controls.Count(), 1);  // the IDE's own item comes first; add-ins append after it
  auto a = controls.Add();
  a->Caption("&Procedure Builder");
  auto b = controls.Add(office::msoControlButton);
  b->Caption("P&roperty Builder");
  // The fourth argument is the position to insert before and the fifth marks the control
  // temporary. Inserting at 1 pushes the IDE's own item to 2, a from 2 to 3 and b from 3 to 4.
  auto first = controls.Add(office::msoControlButton, 1, {}, 1, true);
  first->Caption("First");
  EXPECT_EQ(first->Index(), 1);
  EXPECT_EQ(a->Index(), 3);
  EXPECT_EQ(b->Index(), 4);
  EXPECT_TRUE(first->Temporary());
  EXPECT_EQ(controls.Item(4L), b);
  // Lookup by caption ignores letter case and the access key mark, so "procedure builder" finds
  // "&Procedure Builder".
  EXPECT_EQ(controls.Item("procedure builder"), a);
  EXPECT_EQ(controls.Item("Property Builder"), b);
  EXPECT_EQ(a->Parent(), bars->Item("Add-Ins"));

  EXPECT_EQ(ErrorOf([&] { controls.Item("Nothing Here"); }), 5);
  EXPECT_EQ(ErrorOf([&] { controls.Item(5L); }), 5);
  EXPECT_EQ(ErrorOf([&] { controls.Add(2); }), 5);  // an edit box is nothing the add-in makes
  // With four controls the last position allowed is 5, so 6 is refused, and the count after it
  // shows that neither refused Add left a control behind.
  EXPECT_EQ(ErrorOf([&] { controls.Add(office::msoControlButton, 1, {}, 6); }), 5);
  EXPECT_EQ(controls.Count(), 4);
  EXPECT_NO_THROW(controls.Add(office::msoControlButton, 1, {}, 5));  // Count + 1 appends
}

TEST(CommandBarControls, PopupDeleteTakesItsChildrenAndASecondDeleteFails) {
  auto bars = CommandBars::CreateIdeBars();
  auto& code = bars->Item(15)->Controls();
  auto popup = code.Add(office::msoControlPopup);
  popup->Caption("Pr&oc. Re-Coder");
  auto sub = popup->CommandBar()->Controls().Add(office::msoControlPopup);
  auto leaf = sub->CommandBar()->Controls().Add();
  auto sibling = popup->CommandBar()->Controls().Add();
  // Only direct children count: sub and sibling make 2, while leaf belongs to the bar of sub.
  EXPECT_EQ(popup->CommandBar()->Controls().Count(), 2);

  sibling->Delete();
  EXPECT_EQ(popup->CommandBar()->Controls().Count(), 1);
  popup->Delete();
  EXPECT_EQ(code.Count(), 0);
  // Deleting the popup reaches leaf two levels down, and sibling, deleted on its own before, is in
  // the same state as the rest. The references held here keep the objects reachable, yet even
  // reading a caption fails.
  for (const auto& gone : {popup, sub, leaf, sibling}) {
    EXPECT_TRUE(gone->IsDeleted());
    EXPECT_EQ(ErrorOf([&] { gone->Delete(); }), office::E_FAIL_NUMBER);
    EXPECT_EQ(ErrorOf([&] { gone->Caption(); }), office::E_FAIL_NUMBER);
  }
}

TEST(CommandBarButton, PasteFaceTakesTheClipboardPictureOrFails) {
  auto bars = CommandBars::CreateIdeBars();
  auto button = bars->Item(2)->Controls().Add();
  auto popup = bars->Item(2)->Controls().Add(office::msoControlPopup);

  // Text on the clipboard is no face: the paste fails and the button stays without one.
  vb::Clipboard().SetText("not a picture");
  EXPECT_EQ(ErrorOf([&] { button->PasteFace(); }), office::E_FAIL_NUMBER);
  EXPECT_EQ(button->Face(), nullptr);

  auto face = SomePicture("ProcedureBuilderImageXP");
  vb::Clipboard().SetData(face);
  button->PasteFace();
  EXPECT_EQ(button->Face(), face);

  // While another program holds the clipboard the paste fails with an error of its own, and the
  // face pasted earlier must survive.
  vb::Clipboard().HoldByOtherProgram(1);
  EXPECT_EQ(ErrorOf([&] { button->PasteFace(); }), vb::vbErrCantOpenClipboard);
  EXPECT_EQ(button->Face(), face);

  // Members of the other kind, reached late-bound, are not there.
  EXPECT_EQ(ErrorOf([&] { popup->PasteFace(); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { button->CommandBar(); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { button->Style(7); }), 5);
  button->Style(office::msoButtonCaption);
  EXPECT_EQ(button->Style(), office::msoButtonCaption);
  // Leaves no picture behind for whatever runs next in this process.
  vb::Clipboard().Clear();
}

TEST(CommandBars, FailNextAddsFailsThatManyAddsOfBarsAndControls) {
  auto bars = CommandBars::CreateIdeBars();
  auto& controls = bars->Item(15)->Controls();
  // Bars and controls draw on one counter: the failed control uses up the first of the two
  // failures and the failed bar the second, so the adds after that succeed. The name "Task
  // Tracker" stays free, as its first Add made nothing.
  bars->FailNextAdds(2);
  EXPECT_EQ(ErrorOf([&] { controls.Add(office::msoControlPopup); }), office::E_FAIL_NUMBER);
  long count = bars->Count();
  EXPECT_EQ(ErrorOf([&] { bars->Add("Task Tracker"); }), office::E_FAIL_NUMBER);
  EXPECT_EQ(controls.Count(), 0);
  EXPECT_EQ(bars->Count(), count);
  EXPECT_NO_THROW(controls.Add(office::msoControlPopup));
  EXPECT_NO_THROW(bars->Add("Task Tracker"));
}

// Records what a handler receives. The two flags start as true so that finding them false after a
// click proves the click passed false. The handler keeps a pointer to the log, so the log has to
// outlive every click on the control it is bound to.
struct ClickLog {
  int calls = 0;
  office::CommandBarControl* control = nullptr;
  bool handled = true;
  bool cancel = true;
  office::CommandBarEvents::ClickHandler Handler() {
    return [this](office::CommandBarControl& c, bool& h, bool& cd) {
      ++calls;
      control = &c;
      handled = h;
      cancel = cd;
    };
  }
};

TEST(CommandBarEvents, OneSourcePerControlAndBindingAgainReplaces) {
  auto bars = CommandBars::CreateIdeBars();
  auto button = bars->Item("Add-Ins")->Controls().Add();
  button->Caption("&Procedure Builder");

  EXPECT_EQ(ErrorOf([&] { office::CommandBarEventsFor(nullptr); }), 5);
  auto events = office::CommandBarEventsFor(button);
  EXPECT_EQ(events, office::CommandBarEventsFor(button));
  // A click with no handler bound is no error; it returns false to say that nothing ran.
  EXPECT_FALSE(office::Click(*button));  // nothing bound yet
  EXPECT_EQ(ErrorOf([&] { events->Bind(nullptr); }), 5);

  ClickLog first, second;
  events->Bind(first.Handler());
  // The source is fetched anew here, yet the bind still replaces the first handler, because both
  // calls reach the one source of the control.
  office::CommandBarEventsFor(button)->Bind(second.Handler());
  EXPECT_TRUE(office::Click(*button));
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.control, button.get());
  EXPECT_FALSE(second.handled);
  EXPECT_FALSE(second.cancel);

  button->Delete();
  EXPECT_EQ(ErrorOf([&] { office::CommandBarEventsFor(button); }), 5);
  EXPECT_EQ(ErrorOf([&] { office::Click(*button); }), 5);
  EXPECT_EQ(second.calls, 1);
}

TEST(CommandBarEvents, OnlyWhatShowsCanBeClicked) {
  auto bars = CommandBars::CreateIdeBars();
  auto popup = bars->Item(15)->Controls().Add(office::msoControlPopup);
  auto item = popup->CommandBar()->Controls().Add();
  auto own = bars->Add("Own", office::msoBarTop);
  auto button = own->Controls().Add();
  ClickLog log;
  office::CommandBarEventsFor(item)->Bind(log.Handler());
  office::CommandBarEventsFor(button)->Bind(log.Handler());

  EXPECT_TRUE(office::Click(*item));  // a context menu shows on right-click
  EXPECT_EQ(ErrorOf([&] { office::Click(*button); }), 5);  // the new bar is not shown yet
  own->Visible(true);
  EXPECT_TRUE(office::Click(*button));
  EXPECT_EQ(log.calls, 2);

  // Whether the command was hidden travels on the error, whatever its caption makes the text say.
  item->Caption("Show what is hidden");
  // Each case switches off one thing on the way to the item, either the item or the popup that
  // holds it. Every refusal has number 5, so only the fact on the error tells hidden from
  // disabled.
  struct Case {
    const char* what;
    std::function<void(bool)> set;
    bool hidden;
  };
  const Case cases[] = {
      {"item hidden", [&](bool on) { item->Visible(on); }, true},
      {"item disabled", [&](bool on) { item->Enabled(on); }, false},
      {"popup hidden", [&](bool on) { popup->Visible(on); }, true},
      {"popup disabled", [&](bool on) { popup->Enabled(on); }, false},
  };
  for (const auto& c : cases) {
    c.set(false);
    vb::ErrorFact fact = vb::ErrorFact::None;
    EXPECT_EQ(ErrorOf([&] {
                // The inner catch reads the fact and rethrows, since ErrorOf hands back only the
                // number.
                try {
                  office::Click(*item);
                } catch (const vb::VbError& e) {
                  fact = e.Fact;
                  throw;
                }
              }),
              5)
        << c.what;
    EXPECT_EQ(fact == vb::ErrorFact::Hidden, c.hidden) << c.what;
    // Switched on again so that the next case has a single cause for its refusal.
    c.set(true);
  }
  // A popup is opened, not clicked, so it is refused even when shown. The log still at 2 proves
  // that none of the refused clicks reached the handler.
  EXPECT_EQ(ErrorOf([&] { office::Click(*popup); }), 5);
  EXPECT_EQ(log.calls, 2);
}

// The click has to finish and report true although its control is gone by the time the handler
// returns.
TEST(CommandBarEvents, AHandlerMayDeleteItsOwnControl) {
  auto bars = CommandBars::CreateIdeBars();
  auto button = bars->Item(21)->Controls().Add();
  office::CommandBarEventsFor(button)->Bind([](office::CommandBarControl& c, bool&, bool&) { c.Delete(); });
  EXPECT_TRUE(office::Click(*button));
  EXPECT_TRUE(button->IsDeleted());
  EXPECT_EQ(bars->Item(21)->Controls().Count(), 0);
}

TEST(CommandBars, DriverFindsBarsAndControlsAsAPersonNamesThem) {
  auto bars = CommandBars::CreateIdeBars();
  auto own = bars->Add("Qorvanette V3.3 Toolbar");
  auto tip = own->Controls().Add();
  tip->TooltipText("Procedure Builder");
  auto addIn = bars->Item("Add-Ins")->Controls().Add();
  addIn->Caption("&Procedure Builder");
  auto popup = bars->Item(15)->Controls().Add(office::msoControlPopup);
  popup->Caption("Pr&oc. Re-Coder");
  auto sub = popup->CommandBar()->Controls().Add(office::msoControlPopup);
  sub->Caption("Standard &Errors");
  auto leaf = sub->CommandBar()->Controls().Add();
  // A single & marks the access key and a doubled one stands for a real &, so a person names this
  // command "Show Error & Log".
  leaf->Caption("&Show Error && Log");

  // A name made of digits is taken as an index. Unlike Item, Find returns null for a bar that
  // isn't there instead of raising an error.
  EXPECT_EQ(bars->Find("2"), bars->Item(2));
  EXPECT_EQ(bars->Find("qorvanette v3.3 toolbar"), own);
  EXPECT_EQ(bars->Find("99"), nullptr);
  EXPECT_EQ(bars->Find("Nope"), nullptr);

  // This button was given only a tooltip, so the tooltip serves as its name.
  EXPECT_EQ(office::FindControl(*own, "procedure builder"), tip);
  EXPECT_EQ(office::FindControlPath(*bars->Item(1), {"Add-Ins", "Procedure Builder"}), addIn);
  EXPECT_EQ(office::FindControlPath(*bars->Item(15), {"Proc. Re-Coder", "Standard Errors", "Show Error & Log"}), leaf);
  // A step must match the whole caption, as the beginning alone finds nothing. A path that goes on
  // past a plain button gives null too, although asking that button for its CommandBar would raise
  // an error.
  EXPECT_EQ(office::FindControlPath(*bars->Item(15), {"Proc. Re-Coder", "Standard Errors", "Show Error"}), nullptr);
  EXPECT_EQ(office::FindControlPath(*bars->Item(1), {"Add-Ins", "Procedure Builder", "More"}), nullptr);
  EXPECT_EQ(office::StripAccessKey("Save && &Close"), "Save & Close");
}

}  // namespace
