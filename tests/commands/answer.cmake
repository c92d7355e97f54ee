korvelin_add_test(korvelin_answer_command_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_test.cpp
  DEPS korvelin_answer_command)
