korvelin_add_test(korvelin_report_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp
  DEPS korvelin_report)
