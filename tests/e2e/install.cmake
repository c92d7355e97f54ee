# `korvelin install` / `uninstall` end to end, in a temporary home (the Linux
# target; on Windows windows/test-e2e covers the installed program).
if(TARGET korvelin AND NOT WIN32)
  korvelin_add_test(install_e2e_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
    DEPS korvelin_registry)
  add_dependencies(install_e2e_test korvelin)
endif()
