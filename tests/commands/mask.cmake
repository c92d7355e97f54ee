korvelin_add_test(mask_command_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask_test.cpp
  DEPS korvelin_mask_commands korvelin_metadata korvelin_pdf korvelin_inference)
