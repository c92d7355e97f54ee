# What the commands tell the user of a failure: the Turkish sentence put over
# a library's own text.
korvelin_add_library(korvelin_command_failures
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/explain.cpp
  DEPS korvelin_core korvelin_paths korvelin_files)
