# The import-xlsx subcommand: the workbook importer, checked on workbooks that make_workbook.py writes.
find_program(SQLITE3_CLI sqlite3 REQUIRED)
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
target_link_libraries(venkora-db PRIVATE app_services QCoro6::Core)
add_test(NAME test_venkora_db_import
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI} -DPYTHON=${SYSTEM_PYTHON3}
          -DSCRIPT=${PROJECT_SOURCE_DIR}/platform/xlsx/tests/make_workbook.py
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_import
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_import.cmake)
