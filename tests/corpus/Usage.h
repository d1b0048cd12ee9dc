// The corpus check's own reading of what a project's code declares and what each name refers to: the
// call index that List My Callers is held against, the usage reading the unused-code reports are held
// against, and the names Auto Declare must leave alone. Built on the check's reader (VbCode.h), never
// the add-in's code model.
//
// A name binds as VB binds it: a procedure's own parameters and locals, then its module's names, then
// the public names of the standard modules; `obj.member` to the declared type of the object written
// right before the dot, `.member` to the innermost With's object. A member of an object whose type the
// reading cannot tell (Object, Variant, a call's result) is only a possible reference.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VbCode.h"

namespace corpus {

struct SourceModule {
  std::string name;                   // VB_Name
  std::string kind;                   // the file's extension, lower-case: "bas", "cls", "frm", "ctl" ...
  std::string pane;                   // the code window's text
  std::vector<std::string> controls;  // the controls of a form or user control
  std::map<std::string, std::string> controlClasses = {};  // NameKey -> the class its Begin line names
};

// The controls a form's or user control's file names in its Begin lines (the form itself not),
// with the class each names ("VB.TextBox", "MyApp.ucStrip"), in the file's order.
std::vector<std::pair<std::string, std::string>> Controls(const std::string& fileText);
std::vector<std::string> ControlNames(const std::string& fileText);
std::map<std::string, std::string> ControlClasses(const std::string& fileText);

// A property a container's extender gives every control it holds: it answers before any member of
// the same name of the control's own class.
bool IsExtenderProperty(const std::string& nameKey);

// Whether the procedure handles an event of its module's own object (`kind` the file's extension):
// Form_Load in a form, UserControl_Resize in a user control, Class_Initialize in a class; a name of
// that prefix and no such event (Form_QueryUnload1, UserControl_Change) is no event procedure.
bool ModuleEventProcedure(const std::string& kind, const std::string& name);

// Physical lines of a module's code window, 1-based.
struct Reference {
  std::string module;
  int first = 0, last = 0;
};

class ProjectIndex {
 public:
  // projectName: what the project's own classes are qualified with in a form's Begin lines.
  explicit ProjectIndex(const std::vector<SourceModule>& modules, const std::string& projectName = "");

  // The references to a module's procedure: `sure` those bound to it outside the procedures of its
  // name, `maybe` those that may be (a member of an object of unknown type, a use inside a procedure
  // of its name). Without module declarations (List My Callers' "&Use Module Declarations" off), a
  // member call through a module-level variable in another module than the target's is only possible.
  struct Calls {
    std::vector<Reference> sure, maybe;
  };
  Calls CallsOf(const std::string& module, const std::string& procedure, bool moduleDeclarations = true) const;

  // Why the Unused Procedures report must not list the procedure; "" when it may.
  std::string ProcedureUsed(const std::string& module, const std::string& procedure) const;

  // Why the Unused Variables report must not list the variable of the procedure; "" when it may.
  std::string VariableUsed(const std::string& module, const std::string& procedure, const std::string& variable) const;

  // What the unused-code reports must list, as sure as the reading can be: a private Sub or
  // Function (no "_" in its name, one title) whose name stands nowhere in its module but in its
  // title (a literal's words counted), and a local of a Sub or Function declared alone on a Dim line whose name stands nowhere
  // else in the procedure (`variable` empty for a procedure). Pane lines are 1-based.
  struct Unused {
    std::string module, procedure, variable;
    int line = 0;
  };
  std::vector<Unused> SurelyUnused() const;

  // Auto Declare at the first use of `name` (a NameKey) in procedure `procedure` of the module's
  // code window, whose text went from `before` to `after`: why that is wrong, "" when it is right.
  // Nothing may change where the name is declared; else nothing, or one declaration of it visible at
  // the use (in the procedure, or for an m-prefixed name in the module), the code otherwise unchanged.
  std::string AutoDeclared(const std::string& module, const std::string& before, const std::string& after,
                           int procedure, const std::string& name) const;

  // The first use of a name in a procedure's statements (not declarations, members or labels): the
  // physical line (0-based) and the column just behind it (1-based); false when there is none.
  static bool FirstUse(const Module& m, int procedure, const std::string& name, int& line, int& column,
                       std::string& context);

  // The names Auto Declare may act on in a procedure (a lower-case prefix before a capital), in the
  // order of their first use.
  static std::vector<std::string> Candidates(const Module& m, int procedure);

  struct Info;

 private:
  // How a name is declared where it is used in a procedure; "" when it is not.
  std::string Declaration(const Info& own, const Module& m, int procedure, const std::string& name,
                          const std::string& context) const;
  const Info* Find(const std::string& module) const;

  std::vector<Info> modules_;
  std::map<std::string, std::size_t> byName_;  // Upper(module name) -> index
  struct Ref {
    std::size_t target;    // module index
    std::string name;      // NameKey of the member
    bool sure, addressOf;
    bool asTitled;         // written in the case of the procedure's title
    bool throughVariable;  // a member of an object typed by a module-level variable
    std::size_t from;      // module index
    int first, last;       // pane lines, 1-based
    std::string inside;    // NameKey of the procedure it stands in ("" outside procedures)
  };
  std::vector<Ref> refs_;
};

struct ProjectIndex::Info {
  SourceModule source;
  Module code;
  bool standard = false;
  std::map<std::string, std::string> variables;  // module-level variables and constants: NameKey -> type
  std::set<std::string> names;                   // every module-level name: variables, constants, Declares,
                                                 // Types, Enums and their members, controls
  std::set<std::string> publicNames;             // what other modules see of them
  std::set<std::string> withEvents, implements;
  std::map<std::string, std::string> procedures;  // NameKey -> return type
  std::map<std::string, std::string> spelling;    // NameKey -> the name as its title writes it
  std::set<std::string> publicProcedures;
  std::map<std::string, std::string> controlTypes;  // a control whose class is a user control of the
                                                    // project: NameKey -> Upper(that module's name)
};

}  // namespace corpus
