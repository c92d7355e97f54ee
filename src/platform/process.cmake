# Process services (environment, run-time library search, program path).
# The Windows twin of process_posix.cpp belongs with the other Win32 sources.
if(WIN32)
  set(korvelin_process_sources ${CMAKE_CURRENT_LIST_DIR}/process_win32.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/library_imports_win32.cpp)
else()
  set(korvelin_process_sources ${CMAKE_CURRENT_LIST_DIR}/process_posix.cpp)
endif()
korvelin_add_library(korvelin_process
  SOURCES ${korvelin_process_sources}
  DEPS korvelin_core ${CMAKE_DL_LIBS})
