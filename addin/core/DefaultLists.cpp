/*
 * Supplies the built-in rows of three settings lists as spans over storage that lasts as long as
 * the program. Two lists are constant tables here, while the hot keys are gathered once from the
 * tool rows, so a tool's default hot key is changed in its own row.
 */
#include "core/DefaultLists.h"

#include <array>
#include <vector>

#include "core/ToolIdentity.h"

namespace qv {

namespace {

// The row count is part of the type: a row too many does not compile, but a row removed without
// lowering the 12 leaves a row of empty texts at the end.
constexpr std::array<VariablePrefixRow, 12> kVariablePrefixes{{
    {"str", "String"},
    {"bln", "Boolean"},
    {"int", "Integer"},
    {"lng", "Long"},
    {"sng", "Single"},
    {"dbl", "Double"},
    {"rec", "ADODB.Recordset"},
    {"dtm", "Date"},
    {"obj", "Object"},
    {"byt", "Byte"},
    {"vnt", "Variant"},
    {"col", "Collection"},
}};

// The quotes belong to the stored text; "Msgbox" with a small b in the first is as shipped.
constexpr std::array<WordCompleteRow, 8> kWordComplete{{
    {"do", "DoEvents"},
    {"un", "Unload Me"},
    {"mq", "intAnswer = Msgbox(\"<Cursor Position>\", vbYesNo)"},
    {"ms", "MsgBox \"<Cursor Position>\", vbOkOnly"},
    {"ei", "End If"},
    {"ef", "Exit Function"},
    {"es", "Exit Sub"},
    {"or", "On Error Resume Next"},
}};

}  // namespace

std::span<const VariablePrefixRow> DefaultVariablePrefixes() { return kVariablePrefixes; }
std::span<const HotKeyRow> DefaultHotKeys() {
  // Built by the first call and kept, because the span returned would dangle over a local vector;
  // later calls return the same rows.
  static const std::vector<HotKeyRow> rows = [] {
    std::vector<HotKeyRow> out;
    // The filter and the sort both go by the hot key's Place, so the rows come out in the order
    // they are to be written, not in the order of the tool table.
    for (const ToolRow* tool : ToolsInPlaceOrder([](const ToolRow& t) { return t.DefaultHotKey.Place; }))
      out.push_back({tool->Key, tool->DefaultHotKey.KeyCode, tool->DefaultHotKey.Modifiers});
    return out;
  }();
  return rows;
}
std::span<const WordCompleteRow> DefaultWordCompleteEntries() { return kWordComplete; }

}  // namespace qv
