# The import-csv subcommand: the master-data CSV importer, checked on files the check writes.
find_program(SQLITE3_CLI sqlite3 REQUIRED)
target_link_libraries(venkora-db PRIVATE app_services QCoro6::Core)
add_test(NAME test_venkora_db_import_csv
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_import_csv
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_import_csv.cmake)
