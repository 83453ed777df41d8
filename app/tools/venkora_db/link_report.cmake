# The report subcommand: the report builder over the repository; checked on a seeded database
# with poppler's pdftotext.
target_link_libraries(venkora-db PRIVATE app_services app_rab app_projects_providers QCoro6::Core)
find_program(PDFTOTEXT pdftotext REQUIRED)
add_test(NAME test_venkora_db_report
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:venkora-db> -DSQLITE=${SQLITE3_CLI} -DPDFTOTEXT=${PDFTOTEXT}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/check_report
          -DASSET=${VENKORA_DATA_DIR}/app_assets/assets/data/sni_analysis.json
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_report.cmake)
set_tests_properties(test_venkora_db_report PROPERTIES
  ENVIRONMENT "TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/check_report/tmp" TIMEOUT 300)
