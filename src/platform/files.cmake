# Whole files written through a temporary file and a rename, and read in one
# piece; shared by every part that writes files the user keeps.
korvelin_add_library(korvelin_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  DEPS korvelin_core)
if(WIN32)
  # The owner-only access list of private files.
  target_link_libraries(korvelin_files PRIVATE advapi32)
endif()
