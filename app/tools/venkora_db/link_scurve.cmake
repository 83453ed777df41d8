# The scurve subcommand: the S-curve service, checked on a file prepared with sqlite3.
find_program(SQLITE3_CLI sqlite3 REQUIRED)
target_link_libraries(venkora-db PRIVATE app_services QCoro6::Core)
add_test(NAME test_venkora_db_scurve
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_scurve
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_scurve.cmake)
