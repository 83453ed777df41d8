# Build-time settings: unity builds, one precompiled header shared by every target, the
# linker and the amount of debug information. None of them changes what the code does.
#
#   VENKORA_UNITY        compile each library's sources in batches (ON)
#   VENKORA_PCH          one precompiled header of toolkit headers for every target (ON)
#   VENKORA_DEBUG_INFO   replaces the build type's "-g" (e.g. -g1 for line tables only, -g0)
#
# Source files that cannot share a unity batch (file-local names that clash) are listed in
# cmake/unity_exclusions.cmake.

# ccache, when installed, caches every compilation. Paths below the source root are hashed as
# relative paths and the build folder is left out of the hash (debug information then names the
# folder of the build that filled the cache), so a clean clone in another folder hits the cache
# that other builds filled; the precompiled header's defines and time stamps are not checked.
find_program(VENKORA_CCACHE ccache)
if(VENKORA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" CCACHE_MAXSIZE=30G
      CCACHE_NOHASHDIR=1 ${VENKORA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  # g++ reads a precompiled header given by -include only when ccache sees it preprocessed.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

option(VENKORA_UNITY "Unity builds of the libraries" ON)
option(VENKORA_PCH "One precompiled header shared by every target" ON)
set(VENKORA_DEBUG_INFO "" CACHE STRING "Debug-information flag replacing -g (empty: the build type's own)")

if(VENKORA_DEBUG_INFO)
  foreach(cfg RELWITHDEBINFO DEBUG)
    foreach(lang C CXX)
      string(REGEX REPLACE "(^| )-g[0-9]*( |$)" "\\1${VENKORA_DEBUG_INFO}\\2" flags "${CMAKE_${lang}_FLAGS_${cfg}}")
      set(CMAKE_${lang}_FLAGS_${cfg} "${flags}")
    endforeach()
  endforeach()
endif()

if(VENKORA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A source included into a batch counts as a header for this warning, so every coroutine
  # using a file-local type would raise it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# lld links the many test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VENKORA_HAVE_LLD)
if(VENKORA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The donor of the shared precompiled header. It takes the toolkit's include folders but none
# of its QT_*_LIB definitions, so that the header stays valid for every target whatever
# toolkit modules it links (the compiler accepts extra definitions, not missing ones).
function(venkora_pch_donor)
  add_library(venkora_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/venkora_pch.cpp)
  set_target_properties(venkora_pch PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  foreach(t Qt6::Core Qt6::Gui QCoro6::Core)
    target_include_directories(venkora_pch SYSTEM PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(venkora_pch PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  # QT_NO_DEBUG is set by the toolkit outside Debug builds on every target that links it.
  target_compile_definitions(venkora_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  target_precompile_headers(venkora_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/venkora_pch.h)
endfunction()

# Every target below `dir`: programs and page libraries are built without unity batches (a
# test is one source, a tool's sources may each define the same file-local names, and a page
# is edited alone); a target that links the toolkit (directly or through our own libraries)
# reuses the donor's precompiled header.
function(venkora_tune_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$" OR t STREQUAL "venkora_pch")
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    endif()
    # The page libraries are what one edits most: one page compiles alone, not in a batch of
    # eight, so an edit recompiles that page only.
    if(t MATCHES "^app_.*_ui$")
      set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT VENKORA_PCH OR NOT libs MATCHES "(Qt6::|platform_|app_|host_core)")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM venkora_pch)
    target_compile_options(${t} PRIVATE -Winvalid-pch)
    # A test's moc output is included by its own source, so its mocs_compilation.cpp is
    # nearly empty: loading the header would cost more than it saves.
    if(type STREQUAL "EXECUTABLE")
      get_target_property(bin ${t} BINARY_DIR)
      get_target_property(src ${t} SOURCE_DIR)
      set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp DIRECTORY ${src}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    venkora_tune_targets(${d})
  endforeach()
endfunction()
