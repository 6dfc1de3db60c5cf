# The stand-in logind on a private bus; the program's version record, so
# that the test program is one of the program's binaries.
target_link_libraries(${TEST_TARGET} PRIVATE file_manager_bus)
add_version_record(${TEST_TARGET} EXPECTED)
# Shortcuts are started as a desktop starts them (GDesktopAppInfo).
pkg_check_modules(SYS_TEST_GIO_UNIX REQUIRED IMPORTED_TARGET gio-unix-2.0)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::SYS_TEST_GIO_UNIX)
