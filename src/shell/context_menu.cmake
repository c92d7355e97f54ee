korvelin_add_library(korvelin_shell
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu.cpp
  DEPS korvelin_core)
