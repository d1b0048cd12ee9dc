// An edit of a run of lines that either finishes or leaves the lines as they were: the writers of
// handlers and headers take text out before they write its replacement, and a failure between the
// two must not cost the user that text.
#pragma once

#include <string>

#include "codemodel/KeptAttributes.h"
#include "vbide/CodeModule.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

// Runs an edit of lines first .. first + count - 1, every change of which stays inside that range.
// When the edit fails part way, the range gets its original text back before the error goes on:
// a procedure is never left cut. The edit may take a title out and write it back; either way the
// procedure keeps its attribute lines.
template <class Edit>
void EditKeepingText(vbide::CodeModule& cm, long first, long count, Edit&& edit) {
  const std::string original = cm.Lines(first, count);
  const long before = cm.CountOfLines();
  const KeptAttributes attributes(cm, first, first + count - 1);
  try {
    edit(original);
  } catch (...) {
    vb::Try([&] {
      const long span = count + (cm.CountOfLines() - before);
      if (span > 0) cm.DeleteLines(first, span);
      cm.InsertLines(first, original);
    });
    attributes.Restore();
    throw;
  }
  attributes.Restore();
}

}  // namespace qv
