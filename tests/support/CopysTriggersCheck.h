// The lines a SQLite data script whose source has no triggers on the tables writes before it changes
// anything (after BEGIN): the load stops, naming them, where a table it clears or loads has a
// trigger, one of the copy's own. tables: the tables' names as SQL literals ("'Orders', 'Audit'"),
// in the order the script clears and then loads them.
#pragma once

#include <string>

namespace qvtest {

inline std::string CopysTriggersCheck(const std::string& tables) {
  return "-- A trigger of the copy's own would act on the rows, or be dropped in place of the source's: the load "
         "stops here, naming it, before anything is changed.\r\n"
         "SELECT json_extract('{}', m) FROM (SELECT 'The copy has triggers of its own, which would act on the rows "
         "this script loads or be dropped in place of triggers of the source: ' || group_concat(t, ', ') || '; the "
         "load stops before anything is changed.' AS m FROM (SELECT t FROM (SELECT s, name, tbl_name, '\"' || "
         "replace(name, '\"', '\"\"') || '\"' || ' ON ' || '\"' || replace(tbl_name, '\"', '\"\"') || '\"' AS t FROM "
         "(SELECT 'main' AS s, name, tbl_name FROM sqlite_master WHERE type = 'trigger' UNION ALL SELECT 'temp', name, "
         "tbl_name FROM sqlite_temp_master WHERE type = 'trigger')) WHERE tbl_name COLLATE NOCASE IN (" + tables +
         ") ORDER BY t)) WHERE m IS NOT NULL;\r\n";
}

}  // namespace qvtest
