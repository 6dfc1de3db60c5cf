# The installed program on a private X server: installed into a temporary
# prefix by the test itself, started, started again.
pkg_check_modules(APP_E2E_DEPS REQUIRED IMPORTED_TARGET x11)
add_unit_test(app_e2e_tests
  SOURCES app_e2e_test.cpp screenshot.cpp
  LIBS PkgConfig::APP_E2E_DEPS PkgConfig::E2E_DEPS)
if(TARGET BVHEICConverter)
  add_dependencies(app_e2e_tests BVHEICConverter)
endif()
target_compile_definitions(app_e2e_tests PRIVATE APP_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                 APP_E2E_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
