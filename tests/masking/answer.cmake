korvelin_add_test(masking_answer_restoring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_restoring_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/turkish_suffix_test.cpp
  DEPS korvelin_answer_restoring)
