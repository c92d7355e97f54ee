# Submenu registration and the setup chooser; outside Windows also the
# file managers' menu entries.
set(korvelin_shell_sources ${CMAKE_CURRENT_LIST_DIR}/context_menu.cpp)
if(NOT WIN32)
  list(APPEND korvelin_shell_sources ${CMAKE_CURRENT_LIST_DIR}/desktop_entries.cpp)
endif()
korvelin_add_library(korvelin_shell
  SOURCES ${korvelin_shell_sources}
  DEPS korvelin_core korvelin_files korvelin_registry)
