# The restore subcommand: the backup service, checked on real files.
find_program(SQLITE3_CLI sqlite3 REQUIRED)
target_link_libraries(venkora-db PRIVATE app_services platform_state QCoro6::Core)
add_test(NAME test_venkora_db_restore
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_restore
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_restore.cmake)
