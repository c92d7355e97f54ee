korvelin_add_test(masking_grouping_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/grouping_test.cpp
  DEPS korvelin_masking)
korvelin_add_test(masking_apply_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask_application_test.cpp
  DEPS korvelin_masking)
korvelin_add_test(masking_pipeline_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pipeline_test.cpp
  DEPS korvelin_masking korvelin_metadata)
korvelin_add_test(masking_restoring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/restoring_test.cpp
  DEPS korvelin_masking)
