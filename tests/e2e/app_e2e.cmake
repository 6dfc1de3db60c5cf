# The installed program on a private X server: installed into a temporary
# prefix by the test itself, started, started again, given photos through the
# desktop's file chooser and by a drag from another program (drag_source).
pkg_check_modules(APP_E2E_DEPS REQUIRED IMPORTED_TARGET x11 gtk+-3.0)
add_executable(drag_source drag_source/main.cpp)
target_link_libraries(drag_source PRIVATE PkgConfig::APP_E2E_DEPS)
add_unit_test(app_e2e_tests
  SOURCES app_e2e_test.cpp installed_app.cpp screenshot.cpp x_windows.cpp
  LIBS PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS heif_grid)
add_dependencies(app_e2e_tests drag_source)
if(TARGET BVHEICConverter)
  add_dependencies(app_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                 APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}"
                                                 DRAG_SOURCE_PATH="$<TARGET_FILE:drag_source>")

# A conversion batch in the installed program: files dropped from another
# X client, converted, one row stopped and converted again, the dialogs.
pkg_check_modules(APP_BATCH_E2E_DEPS REQUIRED IMPORTED_TARGET x11)
# Twenty photos converted one at a time on a loaded machine take a while:
# this test gets a longer bound than add_unit_test gives.
add_unit_test(app_batch_e2e_tests
  SOURCES app_batch_e2e_test.cpp installed_app.cpp screenshot.cpp x_windows.cpp
  LIBS PkgConfig::APP_BATCH_E2E_DEPS PkgConfig::E2E_DEPS uri_drag_source
  TIMEOUT 300)
if(TARGET BVHEICConverter)
  add_dependencies(app_batch_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_batch_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                       APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")

# The installed program's frame: title and bottom bars, the menu, the
# settings dialog opened from it, the login page from a local server.
add_unit_test(app_frame_e2e_tests
  SOURCES app_frame_e2e_test.cpp installed_app.cpp screenshot.cpp x_windows.cpp
  LIBS PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS http_test_server)
if(TARGET BVHEICConverter)
  add_dependencies(app_frame_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_frame_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                       APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
