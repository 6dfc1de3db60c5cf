# A second process that writes the registry at the same time as another.
add_executable(registry_writer_child ${CMAKE_CURRENT_LIST_DIR}/child/registry_writer.cpp)
target_link_libraries(registry_writer_child PRIVATE win)
add_dependencies(${TEST_TARGET} registry_writer_child)
target_compile_definitions(${TEST_TARGET} PRIVATE REGISTRY_WRITER_CHILD="$<TARGET_FILE:registry_writer_child>")
