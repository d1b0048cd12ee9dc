// An edit of a run of lines that either finishes or leaves the lines as they were: the writers of
// handlers and headers take text out before they write its replacement, and a failure between the
// two must not cost the user that text.
#pragma once

#include <string>

#include "codemodel/KeptAttributes.h"
#include "vbide/CodeModule.h"

namespace qv {

// Runs an edit of lines first .. first + count - 1, every change of which stays inside that range,
// as one edit of the module: when it fails part way, the module gets its text back before the
// error goes on, so a procedure is never left cut. The edit may take a title out and write it
// back; either way the procedure keeps its attribute lines.
template <class Body>
void EditKeepingText(vbide::CodeModule& cm, long first, long count, Body&& body) {
  const std::string original = cm.Lines(first, count);
  const KeptAttributes attributes(cm, first, first + count - 1);
  vbide::CodeModule::Edit edit(cm);
  body(original);
  attributes.Restore();
  edit.Commit();
}

}  // namespace qv
