// The lines a SQLite data script writes before it changes a row (after BEGIN and after the source's
// triggers are dropped): the load stops, naming them, where a table it clears or loads still has a
// trigger, one of the copy's own. tables: the tables' names as SQL literals ("'Orders', 'Audit'"),
// in the order the script clears and then loads them.
#pragma once

#include <string>

namespace qvtest {

inline std::string CopysTriggersCheck(const std::string& tables) {
  return "-- A trigger that the copy has on these tables and the source lacks would act on the rows: the load stops "
         "here, naming it, before a row is changed.\r\n"
         "SELECT json_extract('{}', m) FROM (SELECT 'The copy has triggers of its own on the tables this script "
         "loads, which would act on its rows: ' || group_concat(t, ', ') || '; the load stops before a row is "
         "changed.' AS m FROM (SELECT '\"' || replace(name, '\"', '\"\"') || '\"' || ' ON ' || '\"' || "
         "replace(tbl_name, '\"', '\"\"') || '\"' AS t FROM (SELECT name, tbl_name FROM sqlite_master WHERE type = "
         "'trigger' UNION ALL SELECT name, tbl_name FROM sqlite_temp_master WHERE type = 'trigger') WHERE tbl_name "
         "COLLATE NOCASE IN (" + tables + ") ORDER BY t)) WHERE m IS NOT NULL;\r\n";
}

}  // namespace qvtest
