korvelin_add_test(workspace_metadata_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/metadata_test.cpp
  DEPS korvelin_metadata)
