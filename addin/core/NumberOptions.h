// The numbers the General Options dialog keeps in its number boxes (tabs, rule length, line width,
// control indents), read from section "Options" by the tools that use them.
#pragma once

#include <string_view>

namespace qv {

// The stored whole number, or whenMissing (the key's first-run value when none is given) for a key
// never set. A stored text that is no whole number, typed by hand or left by an older version, is
// reported once and read as the key's first-run value, which replaces it in the store, so that it
// does not fail every later command.
long ReadNumberOption(std::string_view key);
long ReadNumberOption(std::string_view key, long whenMissing);

}  // namespace qv
