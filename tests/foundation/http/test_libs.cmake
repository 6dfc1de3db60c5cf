# The local test server (tests/support).
target_link_libraries(${TEST_TARGET} PRIVATE http_test_server)
