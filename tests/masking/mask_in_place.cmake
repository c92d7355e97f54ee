korvelin_add_test(masking_in_place_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask_in_place_test.cpp
  DEPS korvelin_masking)
