// The words a source reads as its own where a name may stand, each source's in a table of its own
// file: a name spelled like one of them (in any case) is quoted in the SQL the database tools write.
#pragma once

#include <span>
#include <string_view>

namespace qv {

std::span<const std::string_view> SqlServerReservedWords();
std::span<const std::string_view> SQLiteKeywords();
std::span<const std::string_view> PostgreSQLReservedWords();

}  // namespace qv
