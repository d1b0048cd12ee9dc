/*
 * Turns a ProcedureDefaults into the named text values of one registry entry and reads single
 * values back. Numbers and flags become text, and everything goes to ReplaceBuilderDefaults as one
 * list, so a value left out of the list is absent from the new entry.
 */
#include "builders/ProcedureBuilderDefaults.h"

#include <string>

#include "builders/BuilderDefaults.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

std::optional<std::string> ReadProcedureDefault(std::string_view entryName, std::string_view valueName) {
  return ReadBuilderDefault(SubtreeProcedureBuilder, entryName, valueName);
}

void WriteProcedureDefaults(std::string_view entryName, const ProcedureDefaults& v) {
  DefaultValues values;
  auto write = [&](std::string_view name, std::string text) { values.emplace_back(name, std::move(text)); };
  write(PBDefScope, std::to_string(v.Scope));
  write(PBDefKind, std::to_string(v.Kind));
  if (v.Kind == 1) write(PBDefReturnType, v.ReturnType);
  write(PBDefErrorHandler, v.ErrorHandler);
  // Blank slots are left out one by one: with only the second name filled, PBDefName[1] is written
  // and the other two are not.
  for (int i = 0; i < 3; ++i)
    if (!vb::IsBlankText(v.Names[i])) write(PBDefName[i], v.Names[i]);
  for (int i = 0; i < 3; ++i)
    if (!vb::IsBlankText(v.Passing[i])) write(PBDefPassing[i], v.Passing[i]);
  for (int i = 0; i < 3; ++i)
    if (!vb::IsBlankText(v.Types[i])) write(PBDefType[i], v.Types[i]);
  // The flags are stored for all three slots, even one without a name.
  for (int i = 0; i < 3; ++i) write(PBDefOptional[i], v.Optional[i] ? "1" : "0");
  write(PBDefClasses, v.Classes ? "1" : "0");
  write(PBDefMoveCursor, v.MoveCursor ? "1" : "0");
  ReplaceBuilderDefaults(SubtreeProcedureBuilder, entryName, values, "Procedure Builder");
}

ProcedureDefaults BuiltInProcedureDefaults() {
  ProcedureDefaults v;
  for (int i = 0; i < 3; ++i) {
    v.Passing[i] = "0";
    v.Types[i] = "String";
  }
  return v;
}

}  // namespace qv
