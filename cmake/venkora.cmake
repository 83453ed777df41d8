# Shared build helpers.

# venkora_add_subdirs(<glob>): adds every folder below the current one whose
# CMakeLists.txt matches the glob, so a new area or test folder needs no edit
# of a shared list.
function(venkora_add_subdirs pattern)
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# venkora_library(NAME n [APP] SOURCES ... LIBS ...)
# A static library. With APP it is also linked into app.so.
function(venkora_library)
  cmake_parse_arguments(ARG "APP" "NAME" "SOURCES;LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
  target_include_directories(${ARG_NAME} PUBLIC ${ARG_PUBLIC_INCLUDES})
  if(ARG_APP)
    set_property(GLOBAL APPEND PROPERTY VENKORA_APP_LIBS ${ARG_NAME})
  endif()
  # Each library's files, for the layer rule of cmake/source_rules.py.
  foreach(src IN LISTS ARG_SOURCES)
    set_property(GLOBAL APPEND PROPERTY VENKORA_LIBRARY_FILES "${ARG_NAME} ${src}")
  endforeach()
endfunction()

# Whether test programs can be linked position-dependent (see venkora_add_test).
include(CheckLinkerFlag)
if(NOT WIN32)
  check_linker_flag(CXX -no-pie VENKORA_TESTS_NO_PIE)
endif()

# venkora_add_test(NAME n SOURCES ... LIBS ... [RESOURCE_LOCK r] [TIMEOUT s]
#                  [PARTS part=function,function ...])
# One QtTest executable registered with CTest, run offscreen. With PARTS it is
# registered once per part instead, as n_part running only those test
# functions, so that CTest runs the parts side by side, each with its own limit. Every test
# executable also points its per-user folders at a temporary directory of its
# own when it starts (app/tests/common/isolated_environment.cpp), so running
# one directly cannot touch the real user's files either. Every test program
# outside platform/ also starts with the application's names and texts in
# the platform libraries (app/tests/common/app_configuration.cpp), as the
# application does; the platform's own tests see the libraries' defaults.
function(venkora_add_test)
  cmake_parse_arguments(ARG "" "NAME;RESOURCE_LOCK;TIMEOUT" "SOURCES;LIBS;PARTS" ${ARGN})
  if(NOT TARGET venkora_test_env)
    # Compiled once, linked into every test as an object so that its start-up code stays.
    add_library(venkora_test_env OBJECT ${PROJECT_SOURCE_DIR}/app/tests/common/isolated_environment.cpp)
    set_target_properties(venkora_test_env PROPERTIES AUTOMOC OFF)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES} $<TARGET_OBJECTS:venkora_test_env>)
  target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test ${ARG_LIBS})
  # A test declares its Q_OBJECT classes in its .cpp files and includes "<name>.moc" from
  # each, so moc runs on those files directly: the automatic moc step would also scan every
  # include and leave a nearly empty mocs_compilation.cpp to compile, per test.
  set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC OFF)
  set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_moc)
  foreach(src IN LISTS ARG_SOURCES)
    if(src MATCHES "\\.cpp$")
      get_filename_component(moc_name ${src} NAME_WE)
      qt6_generate_moc(${src} ${moc_dir}/${moc_name}.moc TARGET ${ARG_NAME})
      target_sources(${ARG_NAME} PRIVATE ${moc_dir}/${moc_name}.moc)
    endif()
  endforeach()
  target_include_directories(${ARG_NAME} PRIVATE ${moc_dir})
  # A test program needs no address-space randomisation; linked as a position-dependent
  # executable it carries no dynamic relocations for the sanitizers' data, which makes each
  # link about three times cheaper (most of an edit's rebuild is relinking tests).
  if(VENKORA_TESTS_NO_PIE)
    target_link_options(${ARG_NAME} PRIVATE -no-pie)
  endif()
  file(RELATIVE_PATH test_folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT test_folder MATCHES "^platform/")
    if(NOT TARGET venkora_test_app_config)
      add_library(venkora_test_app_config OBJECT ${PROJECT_SOURCE_DIR}/app/tests/common/app_configuration.cpp)
      set_target_properties(venkora_test_app_config PROPERTIES AUTOMOC OFF)
      target_link_libraries(venkora_test_app_config PRIVATE app_platform_setup)
    endif()
    target_sources(${ARG_NAME} PRIVATE $<TARGET_OBJECTS:venkora_test_app_config>)
    target_link_libraries(${ARG_NAME} PRIVATE app_platform_setup)
  endif()
  # Shared test helpers: #include "common/test_support.h".
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/app/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    VENKORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VENKORA_BINARY_DIR="${PROJECT_BINARY_DIR}"
    VENKORA_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(tests)
  if(ARG_PARTS)
    foreach(part IN LISTS ARG_PARTS)
      string(REPLACE "=" ";" part_fields "${part}")
      list(GET part_fields 0 part_name)
      list(GET part_fields 1 part_functions)
      string(REPLACE "," ";" part_functions "${part_functions}")
      add_test(NAME ${ARG_NAME}_${part_name} COMMAND ${ARG_NAME} ${part_functions})
      list(APPEND tests ${ARG_NAME}_${part_name})
    endforeach()
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set(tests ${ARG_NAME})
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${ARG_NAME})
  file(MAKE_DIRECTORY ${home})
  set(limit 300)
  if(ARG_TIMEOUT)
    set(limit ${ARG_TIMEOUT})
  endif()
  # QtTest's own limit per test function (5 minutes) can count all the data rows of a function
  # together (Qt 6.4); a function may take as long as its whole test is allowed to.
  math(EXPR function_limit_ms "${limit} * 1000")
  set_tests_properties(${tests} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_DOCUMENTS_DIR=${home}/Documents;TMPDIR=${home}/tmp;QTEST_FUNCTION_TIMEOUT=${function_limit_ms}"
    TIMEOUT ${limit})
  file(MAKE_DIRECTORY ${home}/tmp)
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
endfunction()
