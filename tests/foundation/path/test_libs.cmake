# The program's version record, so that the test program is one of the
# program's binaries (the file version is read from it).
add_version_record(${TEST_TARGET} EXPECTED)
