#include "core/DefaultLists.h"

#include <array>

namespace qv {

namespace {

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

constexpr std::array<HotKeyRow, 9> kHotKeys{{
    {"SPB35", 80, 6},                  // Procedure Builder, Ctrl+Shift+P
    {"thshgg546fhfg", 72, 3},          // Procedure Header, Ctrl+Alt+H
    {"SCIW71", 87, 6},                 // Close Inactive Windows, Ctrl+Shift+W
    {"SGOs153", 71, 3},                // General Options, Ctrl+Alt+G
    {"ShWoC90", 87, 3},                // Word Complete, Ctrl+Alt+W
    {"SAD93", 65, 3},                  // Auto Declare, Ctrl+Alt+A
    {"SS66", 83, 6},                   // Search, Ctrl+Shift+S
    {"skghsfd331fghndfshd", 67, 3},    // Clipboard Ring, Ctrl+Alt+C
    {"sardfijgnbs451sidjfgn", 82, 3},  // Project Backup, Ctrl+Alt+R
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
std::span<const HotKeyRow> DefaultHotKeys() { return kHotKeys; }
std::span<const WordCompleteRow> DefaultWordCompleteEntries() { return kWordComplete; }

}  // namespace qv
