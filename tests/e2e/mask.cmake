# The mask and unmask commands through the built program with the tiny
# fixture model (the tests lay out their own copies of the program).
korvelin_add_test(mask_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask_e2e_test.cpp
  DEPS korvelin_pdf korvelin_files korvelin_text)
add_dependencies(mask_e2e_test korvelin korvelin_onnxruntime_copy)
