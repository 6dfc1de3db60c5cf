# The local test server: libmicrohttpd, with certificates made by GnuTLS.
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(GNUTLS REQUIRED IMPORTED_TARGET gnutls)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::MICROHTTPD PkgConfig::GNUTLS)
