# The installed program on a private X server: installed into a temporary
# prefix by the test itself, started, started again, given photos through the
# desktop's file chooser and by a drag from another program (drag_source);
# what its start maps and starts.
pkg_check_modules(APP_E2E_DEPS REQUIRED IMPORTED_TARGET x11 gtk+-3.0)
add_executable(drag_source drag_source/main.cpp)
target_link_libraries(drag_source PRIVATE PkgConfig::APP_E2E_DEPS)
add_unit_test(app_e2e_tests
  SOURCES app_e2e_test.cpp app_install_e2e_test.cpp app_start_e2e_test.cpp installed_app.cpp x_windows.cpp
  LIBS screenshot PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS heif_grid foundation)
add_dependencies(app_e2e_tests drag_source)
# The version the installed binaries must carry.
add_version_record(app_e2e_tests EXPECTED)
if(TARGET BVHEICConverter)
  add_dependencies(app_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                 APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}"
                                                 DRAG_SOURCE_PATH="$<TARGET_FILE:drag_source>")

# Tests that drive a whole session of the installed program at two scales
# (batches on a loaded machine, a window manager's round trips) get a longer
# bound than add_unit_test gives by default: a batch may take minutes there.
function(add_long_app_e2e_test name source)
  add_unit_test(${name}
    SOURCES ${source} app_windows.cpp installed_app.cpp x_windows.cpp
    LIBS screenshot PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS uri_drag_source heif_grid
    TIMEOUT 600)
  if(TARGET BVHEICConverter)
    add_dependencies(${name} BVHEICConverter)
  endif()
  target_compile_definitions(${name} PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                             APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
# A conversion batch in the installed program: files dropped from another
# X client, converted, one row stopped and converted again, the dialogs.
add_long_app_e2e_test(app_batch_e2e_tests app_batch_e2e_test.cpp)
# Exit during a batch at 100 % and 200 %: the conversions stop, the process
# ends, no stopped output stays; the waiting layer over the main window.
add_long_app_e2e_test(app_exit_e2e_tests app_exit_e2e_test.cpp)
# A row's stop and the exit while four pictures coded in one piece are
# inside their decoders: neither waits for them.
add_long_app_e2e_test(app_one_piece_e2e_tests app_one_piece_e2e_test.cpp)

# The installed program's frame: title and bottom bars, the menu, the
# settings dialog opened from it, the login page from a local server; the
# menu taken with the mouse after each of its dialogs is closed with it.
add_unit_test(app_frame_e2e_tests
  SOURCES app_frame_e2e_test.cpp app_windows.cpp installed_app.cpp x_windows.cpp
  LIBS screenshot PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS http_test_server
  TIMEOUT 600)
if(TARGET BVHEICConverter)
  add_dependencies(app_frame_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_frame_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                       APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")

# The modal dialogs under a window manager: owned by the main window, kept
# above it, closed with the mouse; see-through shadow margins at 100 % and 200 %.
add_long_app_e2e_test(app_dialogs_e2e_tests app_dialogs_e2e_test.cpp)

# Looks that only a desktop shows, at 100 % and 200 %: the maximised pages,
# the drop area under a drag, a failed row's tip.
add_long_app_e2e_test(app_looks_e2e_tests app_looks_e2e_test.cpp)
