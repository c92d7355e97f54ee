# Linux's loader, library paths and affinity mask; the Windows twins are
# exercised through the program under Wine (windows/test-e2e, the e2e tests).
if(NOT WIN32)
  korvelin_add_test(korvelin_process_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
    DEPS korvelin_process)
endif()
