// The script actions that act on windows, as a person would: set, click, keys, tick, pick,
// dblclick, close, read, show, and the answers to what a window puts up (answer, input, file),
// which the driver takes while a prompt waits, so that met on their own they are an error.
// Every program driven by scripts (qvide, Register) runs these the same way.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <vector>

#include "Script.h"

namespace qvide {

// The most arguments an action that takes a list (of names, of words) takes: any number.
inline constexpr size_t kAnyNumber = std::numeric_limits<size_t>::max();

struct Action {
  const char* name;
  size_t minArgs, maxArgs;
  std::function<void(const ScriptLine&)> run;
  const char* arguments = nullptr;  // what it takes, for `help` ("FORM.CONTROL VALUE")
  const char* what = nullptr;       // what it does, one line, for --help
};

// The window actions, in the order `help` lists them.
const std::vector<Action>& FormActions();

// Runs the line by the first row of the table with its name (without regard to case); throws
// ScriptError for a wrong number of arguments or, when no row has the name, an unknown action.
void RunAction(const std::vector<Action>& actions, const ScriptLine& line);

// `help`: every action of the table once, with what it takes; with `described`, each followed by
// what it does, in a column of its own.
void ListActions(const std::vector<Action>& actions, std::ostream& out, bool described = false);

}  // namespace qvide
