# The source rules of cmake/source_rules.py run as part of every build: a
# violation fails `cmake --build` with file:line and the fix. They run again
# only when a source file or the script changes.
find_program(SOURCE_RULES_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(source_rules_globs)
foreach(folder app platform host bench)
  foreach(ext h hpp cpp cc cxx)
    list(APPEND source_rules_globs ${PROJECT_SOURCE_DIR}/${folder}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE source_rules_inputs CONFIGURE_DEPENDS ${source_rules_globs})
set(source_rules_stamp ${CMAKE_BINARY_DIR}/source_rules.stamp)
# Which file belongs to which library, one "library file" line each, written
# once every library is declared (at the end of the top directory), and only
# when it changes.
set(source_rules_libraries ${CMAKE_BINARY_DIR}/source_rules_libraries.txt)
function(venkora_write_library_files)
  get_property(entries GLOBAL PROPERTY VENKORA_LIBRARY_FILES)
  list(JOIN entries "\n" text)
  file(CONFIGURE OUTPUT ${source_rules_libraries} CONTENT "${text}\n" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL venkora_write_library_files)
add_custom_command(OUTPUT ${source_rules_stamp}
  COMMAND ${SOURCE_RULES_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/source_rules.py
          --root ${PROJECT_SOURCE_DIR} --libraries ${source_rules_libraries} --stamp ${source_rules_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/source_rules.py ${source_rules_libraries} ${source_rules_inputs}
  COMMENT "Checking the source rules (co_await initialisers, generic platform libraries, library layers)"
  VERBATIM)
add_custom_target(source_rules ALL DEPENDS ${source_rules_stamp})

add_test(NAME test_source_rules
  COMMAND ${SOURCE_RULES_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/tests/test_source_rules.py)
