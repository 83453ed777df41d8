# What is kept out of unity batches, because sources of one target define the same file-local
# names (each would be a redefinition inside one batch). Paths are relative to the project.
set(venkora_unity_exclusions
  platform/ui/snack_bar.cpp
  platform/ui/grouped_list.cpp
  app/src/features/analysis/presentation/analysis_form_page.cpp
  app/src/features/settings/presentation/account_card.cpp
)
# Targets whose sources share many such names: built one source at a time.
set(venkora_unity_exclusion_targets
  app_structural
  app_projects_ui
)
foreach(f IN LISTS venkora_unity_exclusions)
  get_filename_component(dir ${PROJECT_SOURCE_DIR}/${f} DIRECTORY)
  # The property is read in the folder of the target that holds the source: the nearest one
  # with a CMakeLists.txt.
  while(NOT EXISTS ${dir}/CMakeLists.txt)
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
foreach(t IN LISTS venkora_unity_exclusion_targets)
  if(TARGET ${t})
    set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
  endif()
endforeach()
