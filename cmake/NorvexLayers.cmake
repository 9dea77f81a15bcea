# The layer check: every #include and every target link of the project against the layering
# ARCHITECTURE.md allows (its `layers` block), run as the test house.LayersAllowEveryUse.
#
# nx_write_target_links(<file>) writes one line per target of the project, for
# cmake/check_layers.py: name, the folder that defines it, its sources and what it links, the
# folders and sources relative to the source tree. Call it after every folder is added, so that
# links another folder adds to a target are in.

function(nx_targets_of_folder folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    nx_targets_of_folder(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(nx_write_target_links file)
  nx_targets_of_folder(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    set(sources "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(listed ${target} SOURCES)
      foreach(source ${listed})
        if(NOT IS_ABSOLUTE ${source})
          set(source ${PROJECT_SOURCE_DIR}/${folder}/${source})
        endif()
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND sources ${source})
      endforeach()
    endif()
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${target} ${property})
      if(items)
        list(APPEND links ${items})
      endif()
    endforeach()
    list(JOIN sources ";" sources)
    list(JOIN links " " links)
    string(APPEND lines "${target}\t${folder}\t${sources}\t${links}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${lines}" @ONLY)
endfunction()

if(NX_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(NX_TARGET_LINKS ${PROJECT_BINARY_DIR}/target_links.tsv)
  nx_write_target_links(${NX_TARGET_LINKS})
  add_test(NAME house.LayersAllowEveryUse
           COMMAND ${NX_TEST_LAUNCHER} ${Python3_EXECUTABLE} -B
                   ${PROJECT_SOURCE_DIR}/cmake/check_layers.py
                   --root ${PROJECT_SOURCE_DIR} --links ${NX_TARGET_LINKS})
  # The check itself: a planted upward include or link, a folder the table misses, fail it.
  add_test(NAME house.LayerCheckFindsWhatBreaksTheLayers
           COMMAND ${NX_TEST_LAUNCHER} ${Python3_EXECUTABLE} -B -m unittest -q check_layers_test
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/cmake/tests)
  set_tests_properties(house.LayersAllowEveryUse house.LayerCheckFindsWhatBreaksTheLayers
                       PROPERTIES LABELS house)
endif()
