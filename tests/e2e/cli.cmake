# End-to-end tests: the built program, console backend, fixture documents.
# They run twice: on build/korvelin (development layout) and on a copy
# installed with `cmake --install` (packaged layout).
korvelin_add_test(korvelin_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_e2e_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/report_e2e_test.cpp
  DEPS korvelin_app)
add_dependencies(korvelin_e2e_test korvelin)

set(korvelin_packaged_prefix ${PROJECT_BINARY_DIR}/e2e-packaged)
add_test(NAME korvelin_install_packaged
  COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --install \"$2\" --prefix \"$1\" >/dev/null"
          ${CMAKE_COMMAND} ${korvelin_packaged_prefix} ${PROJECT_BINARY_DIR})
add_test(NAME korvelin_install_packaged_cleanup
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${korvelin_packaged_prefix})
set_tests_properties(korvelin_install_packaged PROPERTIES FIXTURES_SETUP korvelin_packaged)
set_tests_properties(korvelin_install_packaged_cleanup PROPERTIES FIXTURES_CLEANUP korvelin_packaged)
gtest_discover_tests(korvelin_e2e_test
  TEST_PREFIX "packaged."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 900
             FIXTURES_REQUIRED korvelin_packaged
             ENVIRONMENT KORVELIN_PACKAGED_PREFIX=${korvelin_packaged_prefix})
