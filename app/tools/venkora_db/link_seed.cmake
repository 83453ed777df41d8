# The seed and reset subcommands: the services, and the asset as the bundle holds it.
find_program(SQLITE3_CLI sqlite3 REQUIRED)
target_link_libraries(venkora-db PRIVATE app_services QCoro6::Core)
target_compile_definitions(venkora-db PRIVATE
  VENKORA_BUNDLED_ASSET="${VENKORA_DATA_DIR}/app_assets/assets/data/sni_analysis.json")
add_dependencies(venkora-db app_assets)

add_test(NAME test_venkora_db_seed
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_seed
          -DASSET=${VENKORA_DATA_DIR}/app_assets/assets/data/sni_analysis.json
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_seed.cmake)
set_tests_properties(test_venkora_db_seed PROPERTIES
  ENVIRONMENT "TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/check_seed/tmp;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/check_seed/run" TIMEOUT 300)
