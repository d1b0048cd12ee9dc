/*
 * Works out from the source of a VB project which procedure each name in a procedure body refers
 * to, and answers from that who calls a procedure, whether a procedure or variable is used, and
 * whether an automatic declaration was right. The constructor of ProjectIndex parses the modules,
 * collects their names and then resolves the bodies into refs_, in this order, since a body may
 * name a module that comes later. The queries read modules_, byName_ and refs_ without changing
 * them. Where an object's type can't be told, the reference is recorded as unsure, and answers
 * that must be certain pass over it.
 */
#include "Usage.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace corpus {
namespace {

bool Is(const Token& t, const char* upper) { return t.kind == Token::Word && Upper(t.text) == upper; }
bool IsPunct(const Token& t, const char* text) { return t.kind == Token::Punct && t.text == text; }

// Keeps the parts of a key apart: no code holds it.
constexpr char kApart = '\x1f';

// Spaces and tabs go from both ends. A blank line gives an empty string: both searches then find
// nothing, and substr would throw on their results.
std::string TrimText(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Words after which a name is no value: a type, a label, an event.
bool NamesNoValue(const Token& before) {
  return Is(before, "AS") || Is(before, "NEW") || Is(before, "GOTO") || Is(before, "GOSUB") || Is(before, "RESUME") ||
         Is(before, "RAISEEVENT") || Is(before, "TYPEOF") || Is(before, "IS");
}

// Whether the word at `i` is a member (`a.b`, `a!b`, a With's `.b`), and, for `a.b`, the qualifier's
// position (-1: a With member, -2: the qualifier is no plain name).
bool IsMember(const std::vector<Token>& s, std::size_t i, long& qualifier) {
  // `qualifier` is written on the true path alone, so callers may read it only after a true
  // result. For `a.b` with `b` at 2, the dot is at 1 and the qualifier at 0.
  if (i == 0 || !(IsPunct(s[i - 1], ".") || IsPunct(s[i - 1], "!"))) return false;
  const std::size_t dot = i - 1;
  // A space before the dot cuts it from the word in front: in `Print .Name` the dot belongs to the
  // open With, in `Print.Name` to Print. Behind a parenthesis, as in `f(1).Name`, there is no
  // plain name whose type could be looked up, hence -2.
  const bool attached = dot > 0 && !s[dot].spaced &&
                        (s[dot - 1].kind == Token::Word || IsPunct(s[dot - 1], ")") || s[dot - 1].kind == Token::String);
  if (!attached) qualifier = -1;
  else if (s[dot - 1].kind == Token::Word) qualifier = static_cast<long>(dot - 1);
  else qualifier = -2;
  return true;
}

// A statement's words that name something (not keywords of its shape: named arguments, types, labels).
bool Referring(const std::vector<Token>& s, std::size_t i) {
  if (s[i].kind != Token::Word) return false;
  // `Left:=3` names a parameter of the called procedure, not a variable or procedure in sight.
  if (i + 1 < s.size() && IsPunct(s[i + 1], ":=")) return false;
  return i == 0 || !NamesNoValue(s[i - 1]);
}

// The names one module-level statement declares, each with its type; `isPublic` says whether other
// modules see them, `procedure` whether it is a Declare.
std::vector<std::pair<std::string, std::string>> ModuleDeclared(const std::vector<Token>& s, bool& isPublic,
                                                                bool& withEvents) {
  // The modifiers are passed first, and `scoped` remembers that there was one: `Public x` declares
  // a variable, while a statement without a modifier declares something only if it starts with
  // Declare, Type, Enum or Const.
  std::size_t k = 0;
  bool scoped = false;
  isPublic = false;
  withEvents = false;
  while (k < s.size() && (Is(s[k], "PUBLIC") || Is(s[k], "PRIVATE") || Is(s[k], "GLOBAL") || Is(s[k], "DIM"))) {
    isPublic = isPublic || Is(s[k], "PUBLIC") || Is(s[k], "GLOBAL");
    scoped = true;
    ++k;
  }
  if (k >= s.size()) return {};
  if (Is(s[k], "DECLARE")) {
    std::size_t n = k + 1;
    // In `Declare PtrSafe Function Foo` this moves n on to Function, so that the name is at n + 1
    // with and without PtrSafe.
    if (n < s.size() && (Is(s[n], "PTRSAFE"))) ++n;
    // Without a modifier a Declare counts as public, and so do a Type and an Enum below; a Const
    // does not.
    if (!scoped) isPublic = true;
    return n + 1 < s.size() ? std::vector<std::pair<std::string, std::string>>{{NameKey(s[n + 1].text), TypeOf(s)}}
                            : std::vector<std::pair<std::string, std::string>>{};
  }
  if (Is(s[k], "TYPE") || Is(s[k], "ENUM")) {
    if (!scoped) isPublic = true;
    return k + 1 < s.size() ? std::vector<std::pair<std::string, std::string>>{{NameKey(s[k + 1].text), ""}}
                            : std::vector<std::pair<std::string, std::string>>{};
  }
  const bool constant = Is(s[k], "CONST");
  // Procedure titles and Event lines may start with Public or Private too and must not pass for
  // variables; procedures reach the index through m.procedures instead.
  if (!constant && (!scoped || Is(s[k], "SUB") || Is(s[k], "FUNCTION") || Is(s[k], "PROPERTY") || Is(s[k], "EVENT") ||
                    Is(s[k], "STATIC") || Is(s[k], "FRIEND")))
    return {};
  if (constant) ++k;
  std::vector<std::pair<std::string, std::string>> out;
  // Commas part the declarators only at depth 0: `a(1, 2) As Long, b` gives the parts `a(1, 2) As
  // Long` and `b`, each with a type of its own.
  int depth = 0;
  std::vector<Token> part;
  // Reads one declarator and empties `part` for the next. With WithEvents in front the name is one
  // token further, and the flag then holds for the whole statement.
  auto flush = [&] {
    std::size_t n = 0;
    if (n < part.size() && Is(part[n], "WITHEVENTS")) {
      withEvents = true;
      ++n;
    }
    if (n < part.size() && part[n].kind == Token::Word) out.push_back({NameKey(part[n].text), TypeOf(part)});
    part.clear();
  };
  for (; k < s.size(); ++k) {
    if (IsPunct(s[k], "(")) ++depth;
    if (IsPunct(s[k], ")")) --depth;
    if (depth == 0 && IsPunct(s[k], ",")) {
      flush();
      continue;
    }
    part.push_back(s[k]);
  }
  // The last declarator has no comma behind it that would have flushed it.
  flush();
  return out;
}

// A name as written, its type character off.
std::string Spelled(std::string name) {
  // Takes off one character at most and keeps the letter case, because CallsOf depends on whether
  // a use is written as the title is.
  if (!name.empty() && std::string("$%&!#@").find(name.back()) != std::string::npos) name.pop_back();
  return name;
}

// The arrays a ReDim statement sizes (NameKey each); none for any other statement.
std::vector<std::string> ReDimmed(const std::vector<Token>& s) {
  std::vector<std::string> out;
  if (s.empty() || !Is(s[0], "REDIM")) return out;
  std::size_t k = 1;
  if (k < s.size() && Is(s[k], "PRESERVE")) ++k;
  int depth = 0;
  // `start` is true for the first token of each array, so bounds are not taken for arrays: `ReDim
  // a(n), b(2)` gives A and B, not N. An array that is a member, as in `ReDim x.y(3)`, belongs to
  // x and is left out.
  for (bool start = true; k < s.size(); ++k) {
    const Token& t = s[k];
    const bool member = k + 1 < s.size() && s[k + 1].kind == Token::Punct && s[k + 1].text == ".";
    if (start && t.kind == Token::Word && !member) out.push_back(NameKey(t.text));
    start = false;
    if (t.kind != Token::Punct) continue;
    if (t.text == "(") ++depth;
    if (t.text == ")") --depth;
    if (t.text == "," && depth == 0) start = true;
  }
  return out;
}

// A procedure's own names: parameters and locals (Dim, Static, Const, ReDim), each with its type and
// the branch it is declared in.
struct Local {
  std::string type, context;
  int line;
  bool parameter;
};
// A multimap, because the branches of an #If may each declare the same name. Declaration picks the
// entries that go with the branch of the use, while the constructor's lookup takes one of them
// whatever its branch.
std::multimap<std::string, Local> Locals(const Module& m, int p) {
  std::multimap<std::string, Local> out;
  const Procedure& proc = m.procedures[static_cast<std::size_t>(p)];
  for (int li = proc.title; li <= proc.end; ++li) {
    const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
    for (const auto& s : l.statements) {
      if (IsTitle(s)) {
        for (const auto& [name, type] : Parameters(s)) out.insert({name, {type, l.context, l.first, true}});
      } else if (IsDeclaration(s)) {
        for (const std::string& d : Declarators(s)) {
          std::vector<Token> t = Tokenize(d);
          // The name is the declarator's second token, behind the keyword; a text of one token
          // declares nothing.
          if (t.size() > 1) out.insert({NameKey(t[1].text), {TypeOf(t), l.context, l.first, false}});
        }
      } else {
        for (const std::string& name : ReDimmed(s)) out.insert({name, {TypeOf(s), l.context, l.first, false}});
      }
    }
  }
  return out;
}

}  // namespace

// Walks the file line by line for the Begin lines of its designer part. `Begin VB.TextBox Text1`
// gives the pair TEXT1 and `VB.TextBox`. A control array has one Begin per element, so a name can
// come more than once.
std::vector<std::pair<std::string, std::string>> Controls(const std::string& fileText) {
  std::vector<std::pair<std::string, std::string>> out;
  bool first = true;
  for (const std::string& raw : SplitLines(fileText)) {
    std::string line = TrimText(raw);
    if (Upper(line.substr(0, 6)) != "BEGIN " || Upper(line.substr(0, 14)) == "BEGINPROPERTY ") continue;
    std::vector<Token> t = Tokenize(line);
    if (t.empty() || t.back().kind != Token::Word) continue;
    if (first) {
      first = false;  // the form or user control itself
      continue;
    }
    std::string type;  // the words and dots between Begin and the name
    for (std::size_t k = 1; k + 1 < t.size(); ++k) type += t[k].text;
    out.push_back({NameKey(t.back().text), type});
  }
  return out;
}

std::vector<std::string> ControlNames(const std::string& fileText) {
  std::vector<std::string> out;
  for (const auto& [name, type] : Controls(fileText)) out.push_back(name);
  return out;
}

// emplace keeps the first class for a name that several Begin lines carry, as the elements of a
// control array do.
std::map<std::string, std::string> ControlClasses(const std::string& fileText) {
  std::map<std::string, std::string> out;
  for (const auto& [name, type] : Controls(fileText)) out.emplace(name, type);
  return out;
}

// Expects the key in upper case, as NameKey gives it; a name in another case is not found.
bool IsExtenderProperty(const std::string& nameKey) {
  static const std::set<std::string> kExtender = {
      "NAME",  "LEFT",     "TOP",       "WIDTH",       "HEIGHT",        "VISIBLE",         "TAG",
      "INDEX", "PARENT",   "CONTAINER", "TABINDEX",    "TABSTOP",       "TOOLTIPTEXT",     "HELPCONTEXTID",
      "WHATSTHISHELPID",   "DRAGICON",  "DRAGMODE",    "CANCEL",        "DEFAULT"};
  return kExtender.count(nameKey) > 0;
}

// Three passes over the project: the first parses each module and collects its names, the second
// types controls by the project's user controls, the third resolves the words of the bodies. Each
// needs the one before it complete, because a control or a call may name a module that comes later
// in `sources`.
ProjectIndex::ProjectIndex(const std::vector<SourceModule>& sources, const std::string& projectName) {
  for (const SourceModule& src : sources) {
    Info info;
    info.source = src;
    info.code = Parse(src.pane, true);
    info.standard = src.kind == "bas";
    const Module& m = info.code;
    // Controls count as names of the module but get no entry in `variables` here; typeOfName
    // relies on that to tell a control of an outside class from a variable.
    for (const std::string& c : src.controls) info.names.insert(c);
    for (std::size_t li = 0; li < m.logical.size(); ++li) {
      const LogicalLine& l = m.logical[li];
      if (m.owner[li] >= 0 || l.directive) continue;
      for (const auto& s : l.statements) {
        if (l.block == "ENUM" && !s.empty() && s[0].kind == Token::Word && !Is(s[0], "END")) {
          info.names.insert(NameKey(s[0].text));
          info.publicNames.insert(NameKey(s[0].text));  // VB finds an Enum's members by their names alone
          continue;
        }
        // The members of a Type are reached through a variable of it, so they are no names of the
        // module.
        if (!l.block.empty()) continue;
        if (s.size() == 2 && Is(s[0], "IMPLEMENTS")) info.implements.insert(NameKey(s[1].text));
        bool isPublic = false, withEvents = false;
        for (const auto& [name, type] : ModuleDeclared(s, isPublic, withEvents)) {
          info.names.insert(name);
          // Declared again in another #If branch with another type: which one VB compiles is not read here.
          auto [declared, first] = info.variables.emplace(name, type);
          // moduleOfType reads "?" as an unknown type, so calls through such a variable end among
          // the unsure ones instead of being tied to the wrong module.
          if (!first && declared->second != type) declared->second = "?";
          if (isPublic) info.publicNames.insert(name);
          if (withEvents) info.withEvents.insert(name);
        }
      }
    }
    for (const Procedure& p : m.procedures) {
      const auto& title = m.logical[static_cast<std::size_t>(p.title)].statements[0];
      const std::string name = NameKey(p.name);
      info.procedures[name] = TypeOf(std::vector<Token>(title.begin(), title.end()));
      // emplace keeps the first title's spelling where a Property Get and Let share the name;
      // `add` compares the later uses with it.
      info.spelling.emplace(name, Spelled(p.name));
      // A title without a modifier is public in VB, and a Friend procedure can be called from the
      // project's other modules too, so Private alone is kept out.
      if (!Is(title[0], "PRIVATE")) info.publicProcedures.insert(name);
    }
    // The map holds positions, not pointers, since modules_ still grows and may move its elements.
    byName_[Upper(src.name)] = modules_.size();
    modules_.push_back(std::move(info));
  }

  // A control whose class is one of the project's user controls ("MyApp.ucStrip", the project's
  // own name in front) is an object of that class.
  for (Info& info : modules_)
    for (const auto& [control, type] : info.source.controlClasses) {
      const std::size_t dot = type.rfind('.');
      const std::string qualifier = dot == std::string::npos ? "" : type.substr(0, dot);
      // In a project MyApp, `VB.TextBox` stops at its qualifier, while `MyApp.ucStrip` goes on to
      // the lookup of UCSTRIP. With an empty projectName the qualifier is not compared, and the
      // class name and the kind `ctl` decide alone.
      if (dot == std::string::npos || (!projectName.empty() && Upper(qualifier) != Upper(projectName))) continue;
      auto found = byName_.find(Upper(type.substr(dot + 1)));
      if (found != byName_.end() && modules_[found->second].source.kind == "ctl")
        info.controlTypes.emplace(control, Upper(modules_[found->second].source.name));
    }

  // Every reference of every procedure body.
  for (std::size_t x = 0; x < modules_.size(); ++x) {
    const Info& own = modules_[x];
    const Module& m = own.code;
    for (std::size_t p = 0; p < m.procedures.size(); ++p) {
      const Procedure& proc = m.procedures[p];
      const std::multimap<std::string, Local> locals = Locals(m, static_cast<int>(p));
      const std::string inside = NameKey(proc.name);
      // Three stacks in step: a With pushes one element on each and an End With pops one from
      // each, so back() of all three describes the innermost block. A change to one must be made
      // to the others.
      std::vector<std::string> with;  // the type of each open With's object ("?" unknown)
      std::vector<bool> withVariable;  // ... typed by a module-level variable
      std::vector<bool> withControl;   // ... a control of the module's, typed by its user control
      // The module a type names, or none (`known` false: an Object, a Variant, or nothing said).
      auto moduleOfType = [&](const std::string& type, bool& known) -> long {
        // Two answers in one: -1 with `known` true is a type from outside the project, such as
        // String, whose members call nothing here; -1 with `known` false leaves every module
        // possible.
        known = !type.empty() && type != "OBJECT" && type != "VARIANT" && type != "?";
        auto found = byName_.find(type);
        return found == byName_.end() ? -1 : static_cast<long>(found->second);
      };
      // The type of a plain name used as an object; `variable` tells whether a module-level variable
      // (of this module or a standard module's public one) gave it.
      auto typeOfName = [&](const std::string& name, bool& variable, bool& control) -> std::string {
        variable = false;
        control = false;
        if (name == "ME") return Upper(own.source.name);
        // A local hides the other meanings of its name, so it is looked up ahead of modules,
        // module variables and controls. `variable` stays false, since a local's type counts in
        // CallsOf with or without the module declarations.
        if (auto found = locals.find(name); found != locals.end()) return found->second.type;
        // A class's name is no object in code (its predeclared instance aside, below): a variable of
        // that name is the variable (`Public Encoding As New EncodingStatic` beside a class Encoding).
        // A standard module's or a form's name is the module.
        const auto module = byName_.find(name);
        if (module != byName_.end() && modules_[module->second].source.kind != "cls") return name;
        if (auto found = own.variables.find(name); found != own.variables.end()) {
          variable = true;
          return found->second;
        }
        if (auto found = own.controlTypes.find(name); found != own.controlTypes.end()) {
          control = true;
          return found->second;
        }
        if (own.names.count(name)) return "CONTROL";  // a control of another class: no module of ours
        if (auto found = own.procedures.find(name); found != own.procedures.end()) return found->second;
        // The other modules come after the module's own names, and of these the standard ones
        // alone: a public variable of a class or form needs its object in front.
        for (const Info& other : modules_) {
          if (!other.standard) continue;
          if (other.publicNames.count(name))
            if (auto found = other.variables.find(name); found != other.variables.end()) {
              variable = true;
              return found->second;
            }
          if (other.publicProcedures.count(name)) return other.procedures.at(name);
        }
        if (module != byName_.end()) return name;
        return "";
      };
      auto add = [&](std::size_t target, const std::string& name, bool sure, bool addressOf, const LogicalLine& l,
                     const std::string& written, bool throughVariable) {
        const auto& spelling = modules_[target].spelling;
        auto title = spelling.find(name);
        const bool asTitled = title != spelling.end() && Spelled(written) == title->second;
        refs_.push_back({target, name, sure, addressOf, asTitled, throughVariable, x, l.first + 1, l.last + 1, inside});
      };
      // A member of an object of unknown type: any module's procedure of the name, possibly.
      auto maybeAny = [&](const std::string& name, const LogicalLine& l) {
        // Each module with a procedure of the name gets an unsure reference: with Refresh in three
        // modules, `x.Refresh` on an Object adds three.
        for (std::size_t t = 0; t < modules_.size(); ++t)
          if (modules_[t].procedures.count(name)) add(t, name, false, false, l, "", false);
      };
      for (int li = proc.title; li <= proc.end; ++li) {
        const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
        if (l.directive) continue;
        for (const auto& s : l.statements) {
          if (s.empty() || IsTitle(s) || IsDeclaration(s)) continue;
          if (Is(s[0], "WITH")) {
            bool known = false, variable = false, control = false;
            std::string type = "?";
            // A plain name or `New Foo` gets a type; a longer expression such as `With a.b` stays
            // "?", and the members used in its block go to maybeAny.
            if (s.size() == 2 && s[1].kind == Token::Word) type = typeOfName(NameKey(s[1].text), variable, control);
            else if (s.size() == 3 && Is(s[1], "NEW")) type = NameKey(s[2].text);
            moduleOfType(type, known);
            with.push_back(known ? type : "?");
            withVariable.push_back(variable);
            withControl.push_back(control);
          } else if (s.size() == 2 && Is(s[0], "END") && Is(s[1], "WITH")) {
            if (!with.empty()) with.pop_back();
            if (!withVariable.empty()) withVariable.pop_back();
            if (!withControl.empty()) withControl.pop_back();
            continue;
          }
          for (std::size_t i = 0; i < s.size(); ++i) {
            if (!Referring(s, i)) continue;
            const std::string name = NameKey(s[i].text);
            long qualifier = 0;
            if (IsMember(s, i, qualifier)) {
              std::string type = "?";
              bool variable = false, control = false;
              // A With member takes its type from the innermost block. Outside any block, or
              // behind a call such as `f(1).Name`, the type stays "?" and the name may be a
              // procedure of any module.
              if (qualifier == -1 && !with.empty()) {
                type = with.back();
                variable = withVariable.back();
                control = withControl.back();
              }
              long before = 0;
              // In `a.b.c` the qualifier of c is b, itself a member. Its type stays "?", because
              // looking b up as if it stood alone could find an unrelated variable of that name.
              if (qualifier >= 0 && !IsMember(s, static_cast<std::size_t>(qualifier), before))
                type = typeOfName(NameKey(s[static_cast<std::size_t>(qualifier)].text), variable, control);
              // The container's extender answers its own properties first: no call of the user control.
              if (control && IsExtenderProperty(name)) continue;
              bool known = false;
              const long target = moduleOfType(type, known);
              if (target >= 0) {
                // The module is certain here, so a name it has no procedure for is dropped rather
                // than searched elsewhere: refs_ holds references to procedures alone.
                if (modules_[static_cast<std::size_t>(target)].procedures.count(name))
                  add(static_cast<std::size_t>(target), name, true, false, l, s[i].text, variable);
              } else if (!known) {
                maybeAny(name, l);
              }
              continue;
            }
            const bool addressOf = i > 0 && Is(s[i - 1], "ADDRESSOF");
            // A local hides a procedure of the same name, so the word is no reference; the
            // procedure's own name is let through to the lookup below.
            if (locals.count(name) && name != inside) continue;
            if (own.procedures.count(name)) {
              add(x, name, true, addressOf, l, s[i].text, false);
              continue;
            }
            // The module's own names hide the public procedures of standard modules: with a
            // variable Total here, the word Total is no call of a function Total elsewhere.
            if (own.names.count(name)) continue;
            std::vector<std::size_t> found;
            for (std::size_t t = 0; t < modules_.size(); ++t)
              if (modules_[t].standard && modules_[t].publicProcedures.count(name)) found.push_back(t);
            // Two standard modules with a public procedure of the name leave the target open: each
            // gets a reference, and neither is sure.
            for (std::size_t t : found) add(t, name, found.size() == 1, addressOf, l, s[i].text, false);
          }
        }
      }
    }
  }
}

// Null for a module the project does not have. Otherwise the pointer leads into modules_ itself,
// which Declaration needs to tell the module from the others by address.
const ProjectIndex::Info* ProjectIndex::Find(const std::string& module) const {
  auto found = byName_.find(Upper(module));
  return found == byName_.end() ? nullptr : &modules_[found->second];
}

// An unknown module gives two empty lists, just like a procedure without references. Each matching
// reference goes into one list: `sure` for the calls a search can be held to find, `maybe` for
// those it may list or leave out.
ProjectIndex::Calls ProjectIndex::CallsOf(const std::string& module, const std::string& procedure,
                                          bool moduleDeclarations) const {
  Calls out;
  auto found = byName_.find(Upper(module));
  if (found == byName_.end()) return out;
  const std::string name = NameKey(procedure);
  for (const Ref& r : refs_) {
    if (r.target != found->second || r.name != name) continue;
    Reference at{modules_[r.from].source.name, r.first, r.last};
    // In the procedures of the target's name in its own module, a call of it may or may not be listed: the
    // target's own body is left out, a Property Let beside its Get is another procedure.
    const bool own = r.from == found->second && r.inside == name;
    // VB shows every use of a name in one case, the stand-in IDE as the file has it: a search that
    // matches case cannot be held to find a use written in another case than the title.
    // Without "&Use Module Declarations" List My Callers types another module's object by its locals only.
    const bool typed = moduleDeclarations || !r.throughVariable || r.from == r.target;
    (r.sure && r.asTitled && typed && !own ? out.sure : out.maybe).push_back(at);
  }
  return out;
}

namespace {

// The events a module's own object raises, by the prefix its event procedures carry: a procedure of
// that prefix is an event procedure only when its object has the event (Form_QueryUnload1 and a
// user control's UserControl_Change are procedures like any other).
struct ObjectEvents {
  const char* kind;    // the module's file extension
  const char* prefix;  // upper-cased, without the "_"
  std::set<std::string> events;
};

// Built on the first call and shared afterwards. Kinds with a window start from the common mouse
// and drag events and add their own through `with`; the list of a class stands alone. A `frm`
// module has two entries, since its object may be a Form or an MDIForm.
const std::vector<ObjectEvents>& ModuleObjectEvents() {
  static const std::set<std::string> kMouseAndDrag = {
      "CLICK",           "DBLCLICK",       "DRAGDROP",    "DRAGOVER",        "MOUSEDOWN",
      "MOUSEMOVE",       "MOUSEUP",        "OLECOMPLETEDRAG", "OLEDRAGDROP", "OLEDRAGOVER",
      "OLEGIVEFEEDBACK", "OLESETDATA",     "OLESTARTDRAG", "INITIALIZE",     "TERMINATE"};
  auto with = [&](std::initializer_list<const char*> more) {
    std::set<std::string> all = kMouseAndDrag;
    all.insert(more.begin(), more.end());
    return all;
  };
  static const std::vector<ObjectEvents> kObjects = {
      {"cls", "CLASS", {"INITIALIZE", "TERMINATE", "GETDATAMEMBER", "INITPROPERTIES", "READPROPERTIES", "WRITEPROPERTIES"}},
      {"frm", "FORM",
       with({"ACTIVATE", "DEACTIVATE", "GOTFOCUS", "KEYDOWN", "KEYPRESS", "KEYUP", "LINKCLOSE", "LINKERROR",
             "LINKEXECUTE", "LINKOPEN", "LOAD", "LOSTFOCUS", "PAINT", "QUERYUNLOAD", "RESIZE", "UNLOAD"})},
      {"frm", "MDIFORM",
       with({"ACTIVATE", "DEACTIVATE", "LINKCLOSE", "LINKERROR", "LINKEXECUTE", "LINKOPEN", "LOAD", "QUERYUNLOAD",
             "RESIZE", "UNLOAD"})},
      {"ctl", "USERCONTROL",
       with({"ACCESSKEYPRESS", "AMBIENTCHANGED", "ASYNCREADCOMPLETE", "ASYNCREADPROGRESS", "ENTERFOCUS", "EXITFOCUS",
             "GETDATAMEMBER", "GOTFOCUS", "HIDE", "HITTEST", "INITPROPERTIES", "KEYDOWN", "KEYPRESS", "KEYUP",
             "LOSTFOCUS", "PAINT", "READPROPERTIES", "RESIZE", "SHOW", "WRITEPROPERTIES"})},
      {"pag", "PROPERTYPAGE",
       with({"APPLYCHANGES", "EDITPROPERTY", "GOTFOCUS", "KEYDOWN", "KEYPRESS", "KEYUP", "LOSTFOCUS", "PAINT",
             "SELECTIONCHANGED"})},
      {"dob", "USERDOCUMENT",
       with({"ASYNCREADCOMPLETE", "ASYNCREADPROGRESS", "ENTERFOCUS", "EXITFOCUS", "GOTFOCUS", "HIDE", "INITPROPERTIES",
             "KEYDOWN", "KEYPRESS", "KEYUP", "LOSTFOCUS", "PAINT", "READPROPERTIES", "RESIZE", "SCROLL", "SHOW",
             "WRITEPROPERTIES"})},
  };
  return kObjects;
}

}  // namespace

// What follows the prefix must be a whole event name: `Form_Load` in a `frm` module leaves LOAD
// and gives true, while in a `bas` module the same name matches no kind. `kind` is compared as it
// comes, so it must be in lower case.
bool ModuleEventProcedure(const std::string& kind, const std::string& name) {
  const std::string upper = NameKey(name);
  for (const ObjectEvents& o : ModuleObjectEvents()) {
    const std::string prefix = std::string(o.prefix) + "_";
    if (kind == o.kind && upper.rfind(prefix, 0) == 0 && o.events.count(upper.substr(prefix.size()))) return true;
  }
  return false;
}

// Returns the reason as the tail of a sentence, or an empty string when no certain use is found.
// The roles that bind a procedure by its name are tried first, because an event or an interface
// call need not leave any reference to it in refs_.
std::string ProjectIndex::ProcedureUsed(const std::string& module, const std::string& procedure) const {
  const Info* info = Find(module);
  const std::string name = NameKey(procedure);
  if (!info || !info->procedures.count(name)) return "is no procedure of module " + module;
  const std::string& kind = info->source.kind;
  // The underscore is part of the test: with a control List, `List_Click` belongs to it and
  // `ListAll_Click` does not.
  auto starts = [&](const std::string& prefix) { return name.rfind(prefix + "_", 0) == 0; };
  if (ModuleEventProcedure(kind, name)) return "is an event procedure of the " + kind + " module";
  for (const std::string& i : info->implements)
    if (starts(i)) return "implements " + i;
  for (const std::string& w : info->withEvents)
    if (starts(w)) return "handles an event of the WithEvents variable " + w;
  for (const std::string& c : info->source.controls)
    if (starts(c)) return "handles an event of the control " + c;
  const std::size_t self = byName_.at(Upper(module));
  for (const Ref& r : refs_) {
    // Unsure references are passed over, so an empty answer does not rule out a call through an
    // Object or a Variant.
    if (r.target != self || r.name != name || !r.sure) continue;
    if (r.addressOf)
      return "is named in AddressOf in " + modules_[r.from].source.name + " (code window line " +
             std::to_string(r.first) + ")";
    // A call from the procedure's own body is no use, so one that only calls itself counts as
    // unused. AddressOf is tested before this and counts even there.
    if (!(r.from == self && r.inside == name))
      return "is called in " + modules_[r.from].source.name + " (code window line " + std::to_string(r.first) + ")";
  }
  return "";
}

// Empty when the procedure declares the variable and no use of it is found; otherwise the reason
// as the tail of a sentence. Procedures that share the name, such as a Property Get and Let, are
// read together. The first loop confirms the declaration, the second searches the bodies.
std::string ProjectIndex::VariableUsed(const std::string& module, const std::string& procedure,
                                       const std::string& variable) const {
  const Info* info = Find(module);
  if (!info) return "is in no module of the project";
  const Module& m = info->code;
  const std::string name = NameKey(variable);
  bool declared = false, redimmed = false, anyProcedure = false;
  for (std::size_t p = 0; p < m.procedures.size(); ++p) {
    const Procedure& proc = m.procedures[p];
    if (NameKey(proc.name) != NameKey(procedure)) continue;
    anyProcedure = true;
    for (int li = proc.title; li <= proc.end; ++li)
      for (const auto& s : m.logical[static_cast<std::size_t>(li)].statements) {
        if (IsDeclaration(s))
          for (const std::string& d : DeclaredNames(s)) declared = declared || NameKey(d) == name;
        // ReDimmed gives keys already, DeclaredNames gives names as written, hence NameKey in the
        // line above and not here.
        for (const std::string& d : ReDimmed(s)) redimmed = redimmed || d == name;
      }
  }
  if (!anyProcedure) return "is in no procedure of module " + module;
  // VB takes a ReDim of a name that neither the module nor a standard module's public declares for
  // the declaration of a local array; otherwise it resizes that array.
  const bool elsewhere = info->names.count(name) || std::any_of(modules_.begin(), modules_.end(), [&](const Info& other) {
                           return other.standard && other.publicNames.count(name) && other.variables.count(name);
                         });
  // With `ReDim buf(9)` and no other buf in sight the array is a local. If the module has `Dim
  // buf()`, the ReDim resizes that one, and the answer is that the procedure does not declare it.
  if (redimmed && !elsewhere) declared = true;
  if (!declared) return "is no variable the procedure declares";
  for (std::size_t p = 0; p < m.procedures.size(); ++p) {
    const Procedure& proc = m.procedures[p];
    if (NameKey(proc.name) != NameKey(procedure)) continue;
    for (int li = proc.title + 1; li <= proc.end; ++li) {
      const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
      for (const auto& s : l.statements) {
        if (IsDeclaration(s) || IsTitle(s) || (!s.empty() && Is(s[0], "REDIM"))) continue;
        for (std::size_t i = 0; i < s.size(); ++i) {
          long qualifier = 0;
          // A member such as `x.total` or a named argument `total:=1` is another thing of the same
          // spelling and is no use of the variable.
          if (Referring(s, i) && NameKey(s[i].text) == name && !IsMember(s, i, qualifier))
            return "is used (code window line " + std::to_string(l.first + 1) + ")";
        }
      }
    }
  }
  return "";
}

// Errs toward silence: a procedure or local is listed only where a plain count of words, or a
// search of the text, finds no other mention. An entry for a procedure leaves the variable's field
// empty, one for a local fills it.
std::vector<ProjectIndex::Unused> ProjectIndex::SurelyUnused() const {
  std::vector<Unused> out;
  for (const Info& info : modules_) {
    const Module& m = info.code;
    // A private procedure is named only in its own module: every word there, how often, a word
    // inside a literal too (CallByName).
    std::map<std::string, int> words;
    for (const LogicalLine& l : m.logical)
      for (const Token& t : l.tokens) {
        if (t.kind == Token::Word) ++words[NameKey(t.text)];
        if (t.kind != Token::String) continue;
        // The quotes are cut off before the literal is read as code: `"DoIt"` has 6 characters, of
        // which substr(1, 4) keeps DoIt. A text of one character gets length 0, where size() - 2
        // would wrap around.
        for (const Token& w : Tokenize(t.text.substr(1, t.text.size() > 1 ? t.text.size() - 2 : 0)))
          if (w.kind == Token::Word) ++words[NameKey(w.text)];
      }
    for (std::size_t p = 0; p < m.procedures.size(); ++p) {
      const Procedure& proc = m.procedures[p];
      // Property procedures, and those with alternative titles, are left out: the count below
      // compares with the words of a single title line.
      if ((proc.kind != "Sub" && proc.kind != "Function") || proc.alternativeTitles) continue;
      const LogicalLine& title = m.logical[static_cast<std::size_t>(proc.title)];
      // A name with an underscore is not listed further down even if ProcedureUsed finds nothing,
      // as it may be bound to an event or an interface.
      const std::string name = NameKey(proc.name);
      int inTitle = 0;
      // Equal counts mean that each mention of the name is in the title. A Sub named once in its
      // title and three times in the module is mentioned elsewhere, if only in a literal, and is
      // not listed.
      for (const Token& t : title.tokens) inTitle += t.kind == Token::Word && NameKey(t.text) == name;
      // Sub Main may be where the project starts: VB calls it.
      if (Is(title.statements[0][0], "PRIVATE") && name.find('_') == std::string::npos && name != "MAIN" &&
          words[name] == inTitle && ProcedureUsed(info.source.name, proc.name).empty())
        out.push_back({info.source.name, proc.name, "", title.first + 1});
      if (proc.end == proc.title) continue;
      // The procedure's lines, upper-cased, each searched for a local's name as any part of it.
      for (int li = proc.title + 1; li < proc.end; ++li) {
        const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
        // The Dim must have a physical line to itself: one continued over two lines, one behind a
        // label and `Dim a: a = 1` are passed over here, `Dim a, b` by the count of names below.
        if (l.first != l.last || !l.label.empty() || l.statements.size() != 1 || !Is(l.statements[0][0], "DIM")) continue;
        const std::vector<std::string> names = DeclaredNames(l.statements[0]);
        if (names.size() != 1) continue;
        const std::string local = NameKey(names[0]);
        bool elsewhere = false;
        const int from = m.logical[static_cast<std::size_t>(proc.title)].first;
        const int to = m.logical[static_cast<std::size_t>(proc.end)].last;
        // A plain text search from the title to the End line, in which parts of longer words count
        // as well: a local `n` is found in `End Sub` and not listed. This hides some unused
        // locals, and in return keeps used ones off the list.
        for (int i = from; i <= to && !elsewhere; ++i)
          elsewhere = i != l.first && Upper(m.lines[static_cast<std::size_t>(i)]).find(local) != std::string::npos;
        if (!elsewhere) out.push_back({info.source.name, proc.name, local, l.first + 1});
      }
    }
  }
  return out;
}

// Finds the first logical line of the body that uses `name` as a plain name, then the physical
// line within it. The three results are set only when it returns true; `line` is 0-based, an index
// into m.lines. `name` must be a key as NameKey gives it.
bool ProjectIndex::FirstUse(const Module& m, int procedure, const std::string& name, int& line, int& column,
                            std::string& context) {
  const Procedure& proc = m.procedures[static_cast<std::size_t>(procedure)];
  for (int li = proc.title + 1; li <= proc.end; ++li) {
    const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
    if (l.directive || l.statements.empty()) continue;
    bool here = false;
    for (const auto& s : l.statements) {
      if (IsDeclaration(s) || IsTitle(s)) continue;
      for (std::size_t i = 0; i < s.size() && !here; ++i) {
        long qualifier = 0;
        here = Referring(s, i) && NameKey(s[i].text) == name && !IsMember(s, i, qualifier);
      }
    }
    if (!here) continue;
    // The physical line and column: the line's own tokens, the first that names it.
    for (int i = l.first; i <= l.last; ++i) {
      // A logical line may span several physical ones, so each is tokenized again to get a column
      // in its own text. If the name is not found this way the search ends with false, and later
      // uses are not tried.
      std::vector<Token> t = Tokenize(m.lines[static_cast<std::size_t>(i)]);
      for (std::size_t k = 0; k < t.size(); ++k) {
        long qualifier = 0;
        if (Referring(t, k) && NameKey(t[k].text) == name && !IsMember(t, k, qualifier)) {
          line = i;
          // The column lies behind the word: a token at column 4 with five letters gives 4 + 5 + 1
          // = 10.
          column = t[k].column + static_cast<int>(t[k].text.size()) + 1;
          context = l.context;
          return true;
        }
      }
    }
    return false;
  }
  return false;
}

// Collects the keys of the plain names in the body that start with lower-case letters followed by
// an upper-case one, once each and in the order of first use. Whether a name is declared is not
// asked here; Declaration answers that.
std::vector<std::string> ProjectIndex::Candidates(const Module& m, int procedure) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  const Procedure& proc = m.procedures[static_cast<std::size_t>(procedure)];
  for (int li = proc.title + 1; li <= proc.end; ++li) {
    const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
    if (l.directive) continue;
    for (const auto& s : l.statements) {
      if (IsDeclaration(s) || IsTitle(s)) continue;
      for (std::size_t i = 0; i < s.size(); ++i) {
        long qualifier = 0;
        if (!Referring(s, i) || IsMember(s, i, qualifier)) continue;
        const std::string& w = s[i].text;
        // `strName` stops at k = 3 on the N and is taken. `Name` stops at 0, `count` runs to the
        // end and `m_Count` stops on the underscore, so these three are not.
        std::size_t k = 0;
        while (k < w.size() && std::islower(static_cast<unsigned char>(w[k]))) ++k;
        if (k == 0 || k >= w.size() || !std::isupper(static_cast<unsigned char>(w[k]))) continue;
        if (seen.insert(NameKey(w)).second) out.push_back(NameKey(w));
      }
    }
  }
  return out;
}

// Looks for a declaration that already covers the name, from the procedure outward to the other
// modules, and returns the first one found as a phrase for a message. Empty means that none is
// known. `name` is a key, `context` the #If branch of its use.
std::string ProjectIndex::Declaration(const Info& own, const Module& m, int procedure, const std::string& name,
                                      const std::string& context) const {
  for (const auto& [n, local] : Locals(m, procedure)) {
    // A local from a branch that is not compiled together with the use does not declare the name
    // there, so the search goes on.
    if (n != name || !Together(local.context, context)) continue;
    return local.parameter ? "a parameter of the procedure"
                           : "declared in the procedure (code window line " + std::to_string(local.line + 1) + ")";
  }
  // The module's names as the window has them now, the project's as read before.
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    if (m.owner[li] >= 0 || l.directive) continue;
    for (const auto& s : l.statements) {
      bool isPublic = false, withEvents = false;
      if (l.block == "ENUM" && !s.empty() && NameKey(s[0].text) == name) return "an Enum member of the module";
      if (!l.block.empty()) continue;
      for (const auto& [n, type] : ModuleDeclared(s, isPublic, withEvents))
        if (n == name) return "declared at module level (code window line " + std::to_string(l.first + 1) + ")";
    }
  }
  for (const Procedure& p : m.procedures)
    if (NameKey(p.name) == name) return "a procedure of the module";
  if (own.names.count(name)) return "a name of the module";
  if (byName_.count(name)) return "a module of the project";
  for (const Info& other : modules_) {
    // Compared by address: the module itself was answered above, and a copy of its Info would not
    // be recognized here.
    if (&other == &own) continue;
    if (other.standard && other.publicProcedures.count(name)) return "a public procedure of " + other.source.name;
    if (other.standard && other.publicNames.count(name))
      return "a public name of " + other.source.name;
    // Enum members are searched in modules of every kind, not just standard ones, because VB finds
    // them without a qualifier.
    for (std::size_t li = 0; li < other.code.logical.size(); ++li) {
      const LogicalLine& l = other.code.logical[li];
      if (l.block == "ENUM" && !l.statements.empty() && NameKey(l.statements[0][0].text) == name)
        return "an Enum member of " + other.source.name;
    }
  }
  return "";
}

// Judges the step from `before` to `after`, two texts of the module's code window. Empty means no
// objection, otherwise the result is a phrase for a message. `procedure` is an index into the
// parsed procedures, and `name` is a key as NameKey gives it.
std::string ProjectIndex::AutoDeclared(const std::string& module, const std::string& before, const std::string& after,
                                       int procedure, const std::string& name) const {
  if (before == after) return "";
  const Info* own = Find(module);
  if (!own) return "";
  const Module a = Parse(before, true), b = Parse(after, true);
  int line = 0, column = 0;
  std::string context;
  if (!FirstUse(a, procedure, name, line, column, context)) return "";
  // Asked of the text before the change, since in `after` the new declaration would itself be
  // found.
  if (std::string why = Declaration(*own, a, procedure, name, context); !why.empty())
    return "declared " + name + " again, though it is " + why;
  // Below, owners are compared by their index, which can't be matched between the two texts once
  // the number of procedures differs.
  if (a.procedures.size() != b.procedures.size()) return "the module's procedures changed";
  // Everything but the declarations the same; one declarator more, of the name, where the use sees it.
  struct Seen {
    std::vector<std::string> code;
    // A multiset keeps repeated declarations and hands them over sorted, as set_difference
    // requires. `code` is a vector because there the order must match as well.
    std::multiset<std::string> declarations;
  };
  auto gather = [&](const Module& m, Seen& seen) {
    for (std::size_t li = 0; li < m.logical.size(); ++li) {
      const LogicalLine& l = m.logical[li];
      // With owner and branch in front, the same text in another procedure or #If branch is a
      // different entry, so a statement that moved between them is noticed.
      const std::string where = std::to_string(m.owner[li]) + kApart + l.context + kApart;
      if (l.directive) {
        seen.code.push_back(where + Join(l.tokens));
        continue;
      }
      for (const auto& s : l.statements) {
        bool isPublic = false, withEvents = false;
        if (m.owner[li] >= 0 && IsDeclaration(s)) {
          // One entry per declarator, so a name appended to an existing Dim shows as one added
          // entry and leaves the others as they were.
          for (const std::string& d : Declarators(s)) seen.declarations.insert(where + d);
        } else if (m.owner[li] < 0 && l.block.empty() && !ModuleDeclared(s, isPublic, withEvents).empty()) {
          // At module level the whole statement is one entry, so a name appended to an existing
          // line counts as one declaration removed and one added.
          seen.declarations.insert(where + Join(s));
        } else {
          seen.code.push_back(where + Join(s));
        }
      }
    }
  };
  Seen x, y;
  gather(a, x);
  gather(b, y);
  if (x.code != y.code) return "changed code beyond a declaration of " + name;
  std::vector<std::string> added, removed;
  std::set_difference(y.declarations.begin(), y.declarations.end(), x.declarations.begin(), x.declarations.end(),
                      std::back_inserter(added));
  std::set_difference(x.declarations.begin(), x.declarations.end(), y.declarations.begin(), y.declarations.end(),
                      std::back_inserter(removed));
  // An edited declaration is in both sets, its old text as removed and its new one as added, so
  // this test must come before the count of the added ones.
  if (!removed.empty()) return "changed or removed a declaration: " + removed[0];
  if (added.size() != 1) return "added " + std::to_string(added.size()) + " declarations";
  // OWNER, CONTEXT, DECLARATION
  const std::string& d = added[0];
  // Takes the entry apart at the two separators gather put in. With owner 12 and a context C they
  // are at 2 and 4: stoi reads 12, the substring from 3 of length 4 - 2 - 1 = 1 is C, and the
  // declaration begins at 5.
  const std::size_t space = d.find(kApart);
  const int owner = std::stoi(d.substr(0, space));
  const std::size_t next = d.find(kApart, space + 1);
  const std::string declaredIn = d.substr(space + 1, next - space - 1);
  std::vector<Token> t = Tokenize(d.substr(next + 1));
  bool isPublic = false, withEvents = false;
  // In a procedure the name is the token behind the keyword. At module level the statement must
  // declare this one name and nothing else, so `Private mCount, mSum` is refused.
  const bool named = owner >= 0 ? t.size() > 1 && NameKey(t[1].text) == name
                                : ModuleDeclared(t, isPublic, withEvents) ==
                                      std::vector<std::pair<std::string, std::string>>{{name, TypeOf(t)}};
  if (!named) return "declared something else: " + d.substr(next + 1);
  // Only a name of the m prefix goes to the module's declarations.
  if (owner != procedure && !(owner == -1 && name[0] == 'M')) return "declared " + name + " outside the procedure";
  // Encloses and not Together: it is not enough that some build has both, the declaration must be
  // there wherever the use is compiled.
  if (!Encloses(declaredIn, context))
    return "declared " + name + " in an #If branch the use does not see (" + declaredIn + ")";
  return "";
}

}  // namespace corpus
