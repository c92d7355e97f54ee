# The registry seam: the real registry on Windows, the .reg file store
# elsewhere. The file store is built on Windows too, for tests and tools.
set(korvelin_registry_sources ${CMAKE_CURRENT_LIST_DIR}/registry_file.cpp)
if(WIN32)
  list(APPEND korvelin_registry_sources ${CMAKE_CURRENT_LIST_DIR}/registry_win32.cpp)
endif()
korvelin_add_library(korvelin_registry
  SOURCES ${korvelin_registry_sources}
  DEPS korvelin_core korvelin_files)
if(WIN32)
  target_link_libraries(korvelin_registry PRIVATE advapi32)
endif()
