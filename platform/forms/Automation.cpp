/*
 * Turns text targets such as "frmSample.optScope(1)" into live forms and controls, then acts on
 * them as a user would or reads them back as text. A target is split at its first dot; the form is
 * looked up among the loaded ones, and the control on that form. Actions end in the control's own
 * User... methods, so what a click or a value means is decided there. A target that leads nowhere
 * ends in DriverStop, with the names that would have worked where they are known.
 */
#include "forms/Automation.h"

#include <algorithm>
#include <charconv>

#include "forms/Controls.h"
#include "forms/Internal.h"
#include "forms/NoItem.h"
#include "vbrt/text/Text.h"

namespace vb::automation {

namespace {

// "F.C.rest": the form name, and the rest after its dot.
void SplitForm(std::string_view target, std::string& form, std::string& rest) {
  // Only the first dot divides, so "frmSample.txtName.Text" leaves "txtName.Text" in rest. A
  // target without a dot is all form name, with rest empty.
  size_t dot = target.find('.');
  form = std::string(target.substr(0, dot));
  rest = dot == std::string_view::npos ? std::string() : std::string(target.substr(dot + 1));
}

// The control named at the start of rest ("optScope(1).Value"), and what follows its dot.
Control* ControlAt(const Form& form, const std::string& rest, std::string& property) {
  // The dot that ends the name is sought after a closing parenthesis when an index comes first: in
  // "optScope(1).Value" the parenthesis is at 8, its close at 10 and the dot at 11. In
  // "lvwMain.Item(2)" the dot comes before the parenthesis, so the name ends there and the index
  // stays with the property.
  size_t end = rest.find('.');
  size_t paren = rest.find('(');
  if (paren != std::string::npos && (end == std::string::npos || paren < end)) {
    size_t close = rest.find(')', paren);
    end = close == std::string::npos ? std::string::npos : rest.find('.', close);
  }
  Control* c = form.FindControl(rest.substr(0, end));
  property = c && end != std::string::npos ? rest.substr(end + 1) : std::string();
  return c;
}

// Answers nullopt for a name it does not know, which Read needs to tell a missing property from
// one whose text is empty.
std::optional<std::string> FormProperty(const Form& f, std::string_view name) {
  auto is = [&](std::string_view n) { return IEquals(name, n); };
  if (is("Name")) return f.Name();
  if (is("Caption")) return f.Caption();
  if (is("Visible")) return BoolText(f.Visible());
  if (is("Enabled")) return BoolText(f.Enabled());
  if (is("Loaded")) return BoolText(f.Loaded());
  if (is("Left")) return std::to_string(f.Left());
  if (is("Top")) return std::to_string(f.Top());
  if (is("Width")) return std::to_string(f.Width());
  if (is("Height")) return std::to_string(f.Height());
  if (is("ScaleWidth")) return std::to_string(f.ScaleWidth());
  if (is("ScaleHeight")) return std::to_string(f.ScaleHeight());
  if (is("WindowState")) return std::to_string(f.WindowState());
  if (is("KeyPreview")) return BoolText(f.KeyPreview());
  if (is("Tag")) return f.Tag();
  if (is("hWnd")) return std::to_string(f.hWnd());
  if (is("TopMost")) return BoolText(f.TopMost());
  if (is("MousePointer")) return std::to_string(f.MousePointer());
  // Having no active control is an answer too, the empty text, not an unknown property.
  if (is("ActiveControl")) return f.ActiveControl() ? f.ActiveControl()->FullName() : std::string();
  return std::nullopt;
}

// The properties a control answers, in the order it knows them: those its Property compares a
// name with that no property has, each that it then answers.
std::vector<std::string> PropertyNames(const Control& c) {
  // The probe name matches nothing, so Property runs through all its comparisons while they are
  // noted in asked. Exceptions are swallowed so that the global pointer to this local vector is
  // cleared in either case.
  std::vector<std::string> asked, names;
  detail::gPropertiesAsked = &asked;
  try {
    (void)c.Property("\x01");
  } catch (...) {
  }
  // Must come before the loop below, which calls Property again while it walks asked; noting names
  // then would change the vector under the loop.
  detail::gPropertiesAsked = nullptr;
  // A name may be compared and still have no answer, as TabStop on a control that can't take the
  // focus; asking for it again drops it.
  for (const std::string& name : asked)
    if (std::find(names.begin(), names.end(), name) == names.end() && c.Property(name)) names.push_back(name);
  return names;
}

// A form that is not loaded, with the forms that are, so that the next try can be right.
[[noreturn]] void NoForm(std::string_view name) {
  // Several instances of one form share a name, which is listed once.
  std::vector<std::string> loaded;
  for (int i = 0; i < Forms().Count(); ++i)
    if (std::string n = Forms().Item(i).Name(); std::find(loaded.begin(), loaded.end(), n) == loaded.end())
      loaded.push_back(n);
  throw DriverStop("no form " + std::string(name) + " is loaded" +
                   (loaded.empty() ? std::string("; no form is") : "; the loaded forms are " + ListOf(loaded, false)));
}

// A control the form does not have, with the controls it has.
[[noreturn]] void NoControl(const Form& form, const std::string& formName, const std::string& rest,
                            const char* what = "control") {
  std::vector<std::string> names;
  for (const Control* c : form.Controls()) names.push_back(c->FullName());
  throw DriverStop(formName + " has no " + what + " " + rest +
                   (names.empty() ? std::string("; it has no controls") : "; its controls are " + ListOf(names, false)));
}

}  // namespace

Form& FindForm(std::string_view name) {
  // "frmReport#2": the second loaded form of that name, in load order (form names hold no "#").
  const std::size_t hash = name.find('#');
  // The whole of the number must parse and be positive: "frmReport#", "frmReport#0" and
  // "frmReport#2x" all stop the run.
  if (hash != std::string_view::npos) {
    const std::string_view base = name.substr(0, hash), number = name.substr(hash + 1);
    int wanted = 0;
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), wanted);
    if (failure != std::errc() || end != number.data() + number.size() || wanted <= 0)
      NoForm(name);
    // The count goes down on matching names alone. For "#2" the first match leaves 1, the second
    // reaches 0 and is returned.
    for (Form* f : Forms())
      if (IEquals(f->Name(), base) && --wanted == 0) return *f;
    NoForm(name);
  }
  Form* f = Forms().Find(name);
  if (!f) NoForm(name);
  return *f;
}

Control& FindControl(std::string_view target) {
  std::string formName, rest, property;
  SplitForm(target, formName, rest);
  Form& f = FindForm(formName);
  Control* c = rest.empty() ? nullptr : ControlAt(f, rest, property);
  // Actions work on a control, so a target that goes on to a property, such as
  // "frmSample.txtName.Text", is refused like an unknown control.
  if (!c || !property.empty()) NoControl(f, formName, rest);
  return *c;
}

// Goes through LoadByName, not FindForm, because the form need not be loaded yet.
void Show(std::string_view form) {
  Form* f = Forms().LoadByName(form);
  if (!f) throw DriverStop("no form " + std::string(form) + " to show");
  f->Show(vbModeless);
}

void SetValue(std::string_view target, std::string_view value) { FindControl(target).UserSetValue(std::string(value)); }

void Click(std::string_view target) { FindControl(target).UserClick(); }

void Keys(std::string_view target, std::string_view keys) {
  // Checked before anything moves, so that malformed keys leave the focus where it was.
  if (const std::string why = KeysFault(keys); !why.empty()) throw DriverStop("bad keys " + Quote(keys) + ": " + why);
  std::string formName, rest;
  SplitForm(target, formName, rest);
  Form& f = FindForm(formName);
  if (!f.Visible()) throw DriverStop(formName + " is not showing");
  DispatchScope scope;
  if (!rest.empty()) {
    // Control::SetFocus would raise a VB error in these cases; testing them first reports an
    // unreachable target as DriverStop instead.
    Control& c = FindControl(target);
    if (!c.CanFocus() || !c.IsShown() || !c.IsEnabled())
      throw DriverStop(std::string(target) + " can't take the focus");
    c.SetFocus();
    // SetFocus returns normally even when the control being left holds on to the focus. Without
    // this test the keys would go to the wrong control.
    if (!c.HasFocus()) throw DriverStop(std::string(target) + " can't take the focus: a validation kept it away");
  } else if (Forms().ActiveForm() != &f) {
    f.SetFocus();
  }
  SendKeys(keys);
}

void Tick(std::string_view target, std::string_view key) { FindControl(target).UserTick(std::string(key)); }

void Pick(std::string_view target, std::string_view key) { FindControl(target).UserPick(std::string(key)); }

void DblClick(std::string_view target, std::string_view key) { FindControl(target).UserDblClick(std::string(key)); }

void Close(std::string_view form) { FindForm(form).CloseBox(); }

std::string Read(std::string_view target) {
  std::string formName, rest, property;
  SplitForm(target, formName, rest);
  Form& f = FindForm(formName);
  // Controls are tried before form properties, so a control named like a form property hides it.
  // "frmSample.Caption" normally finds no control and falls through to FormProperty.
  if (Control* c = rest.empty() ? nullptr : ControlAt(f, rest, property)) {
    if (property.empty()) return c->Describe();
    if (auto v = c->Property(property)) return *v;
    throw DriverStop(formName + "." + c->FullName() + " has no property " + property + "; its properties are " +
                     ListOf(PropertyNames(*c), false));
  }
  if (auto v = FormProperty(f, rest)) return *v;
  // Does not return, so no value is needed after it.
  NoControl(f, formName, rest, "control or property");
}

std::string DescribeForm(const Form& form) {
  std::string out = form.Name() + " " + Quote(form.Caption());
  if (!form.Visible()) out += " hidden";
  if (form.IsModal()) out += " modal";
  if (!form.Enabled()) out += " disabled";
  out += "\n";
  for (const Control* c : form.TabOrder()) {
    if (!c->IsShown()) continue;
    out += "  " + c->FullName() + " " + c->Kind();
    std::string value = c->Describe();
    if (!value.empty()) out += " " + value;
    if (!c->IsEnabled()) out += " [disabled]";
    // Marks the form's own active control even if another form is active, which makes it a weaker
    // test than HasFocus.
    if (form.ActiveControl() == c) out += " [focus]";
    out += "\n";
  }
  return out;
}

std::string DescribeActiveForm() {
  Form* f = Forms().ActiveForm();
  return f ? DescribeForm(*f) : std::string();
}

}  // namespace vb::automation
