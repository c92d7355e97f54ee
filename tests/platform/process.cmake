korvelin_add_test(korvelin_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
  DEPS korvelin_process)
