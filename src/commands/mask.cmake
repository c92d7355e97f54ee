korvelin_add_library(korvelin_mask_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask.cpp
  DEPS korvelin_core)
