# Checks of `venkora-db open` on real files. Run by CTest with TOOL, SQLITE, WORK and FIXTURES.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

# 1. A fresh path gets the eleven tables in creation order at version 11.
set(fresh ${WORK}/fresh.db)
tool(open ${fresh})
expect("open fresh: exit" "${rc}" "0")
expect("open fresh: output" "${out}" "version 11\n")
sql(${fresh} "PRAGMA user_version" v)
expect("fresh user_version" "${v}" "11")
sql(${fresh} "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' ORDER BY rowid)" tables)
expect("fresh tables" "${tables}"
  "units categories materials analyses analysis_items clients projects project_groups project_tasks project_progress companies")
# Opening it again changes nothing and still answers version 11.
tool(open ${fresh})
expect("reopen: exit" "${rc}" "0")
expect("reopen: output" "${out}" "version 11\n")

# 2. A version-5 file whose companies is a view: the upgrade fails as a whole.
set(old ${WORK}/v5.db)
execute_process(COMMAND ${SQLITE} ${old} INPUT_FILE ${FIXTURES}/version5_companies_view.sql RESULT_VARIABLE rc)
expect("fixture" "${rc}" "0")
tool(open ${old})
expect("open view file: exit" "${rc}" "1")
expect("open view file: output" "${out}" "")
if(NOT err MATCHES "view")
  message(FATAL_ERROR "open view file: the error should name the view, got [${err}]")
endif()
sql(${old} "PRAGMA user_version" v)
expect("view file user_version" "${v}" "5")
sql(${old} "SELECT count(*) FROM pragma_table_info('analyses') WHERE name = 'sni_code'" added)
expect("view file: no column added" "${added}" "0")

# 3. Once the view is a table the upgrade succeeds, and the analysis keeps its code as SNI code.
sql(${old} "DROP VIEW companies; CREATE TABLE companies (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, address TEXT NULL, phone TEXT NULL, email TEXT NULL)" ignored)
tool(open ${old})
expect("open repaired file: exit" "${rc}" "0")
expect("open repaired file: output" "${out}" "version 11\n")
sql(${old} "PRAGMA user_version" v)
expect("repaired user_version" "${v}" "11")
sql(${old} "SELECT sni_code || '|' || is_new_update FROM analyses" a)
expect("repaired analysis" "${a}" "A.1|0")
sql(${old} "SELECT count(*) FROM pragma_table_info('companies') WHERE name IN ('ppn_rate', 'overhead_rate')" rates)
expect("repaired company rates" "${rates}" "2")

# 4. A path that cannot be opened fails with the application's text for it.
tool(open ${WORK}/missing/dir/x.db)
expect("open bad path: exit" "${rc}" "1")
if(NOT err MATCHES "Berkas database tidak dapat dibuka")
  message(FATAL_ERROR "open bad path: got [${err}]")
endif()
message(STATUS "venkora-db open: all checks passed")
