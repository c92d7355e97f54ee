korvelin_add_test(korvelin_patterns_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns_test.cpp
  DEPS korvelin_patterns)
