# The Windows backends (registry, process services, native UI) and the shell,
# compiled and linked with the mingw-w64 cross compiler.
add_test(NAME check_windows_build
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows ${PROJECT_BINARY_DIR}/check-windows)
set_tests_properties(check_windows_build PROPERTIES TIMEOUT 600)
