# add_version_record(<target> [EXPECTED]): builds the program's version
# record (an ELF note with PROJECT_VERSION) into the target's binary. A test
# program given EXPECTED also learns the version as TEST_VERSION_MAJOR,
# _MINOR, _BUILD and _REVISION.
set(BVHEIC_VERSION_NOTE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/version_note.c CACHE INTERNAL "The version record's source")
function(add_version_record target)
  cmake_parse_arguments(V "EXPECTED" "" "" ${ARGN})
  target_sources(${target} PRIVATE ${BVHEIC_VERSION_NOTE_SOURCE})
  set(numbers MAJOR=${PROJECT_VERSION_MAJOR} MINOR=${PROJECT_VERSION_MINOR} BUILD=${PROJECT_VERSION_PATCH}
              REVISION=${PROJECT_VERSION_TWEAK})
  list(TRANSFORM numbers PREPEND BVHEIC_VERSION_ OUTPUT_VARIABLE record)
  set_source_files_properties(${BVHEIC_VERSION_NOTE_SOURCE} TARGET_DIRECTORY ${target} PROPERTIES
                              COMPILE_DEFINITIONS "${record}")
  if(V_EXPECTED)
    list(TRANSFORM numbers PREPEND TEST_VERSION_ OUTPUT_VARIABLE expected)
    target_compile_definitions(${target} PRIVATE ${expected})
  endif()
endfunction()
