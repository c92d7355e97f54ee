korvelin_add_library(korvelin_paths
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/companion_paths.cpp
  DEPS korvelin_core korvelin_text)
