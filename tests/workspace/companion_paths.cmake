korvelin_add_test(korvelin_companion_paths_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/companion_paths_test.cpp
  DEPS korvelin_paths)
