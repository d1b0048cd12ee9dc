// The built-in contents of three lists of the settings store: variable naming prefixes (section
// ZIR95), hot keys (key awes345df) and Word Complete entries (section WCW92), in the order written.
#pragma once

#include <span>
#include <string_view>

namespace qv {

struct VariablePrefixRow {
  std::string_view Prefix;  // value name
  std::string_view Type;    // value
};

// Stored as "<key code>/<mask>": the virtual-key code (a letter's upper-case character code) and
// the modifier set of the hot-key registration (1 Alt, 2 Control, 4 Shift).
struct HotKeyRow {
  std::string_view ToolKey;
  int KeyCode;
  int Modifiers;
};

struct WordCompleteRow {
  std::string_view Typed;        // value name
  std::string_view Replacement;  // value; "<Cursor Position>" marks where the caret goes
};

std::span<const VariablePrefixRow> DefaultVariablePrefixes();
// The hot keys a fresh set of settings holds, in the order they are written; read from the tool rows.
std::span<const HotKeyRow> DefaultHotKeys();
std::span<const WordCompleteRow> DefaultWordCompleteEntries();

}  // namespace qv
