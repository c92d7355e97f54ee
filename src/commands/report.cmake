# The privacy report: reads the metadata document and counts its records.
korvelin_add_library(korvelin_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report.cpp
  DEPS korvelin_command_failures korvelin_core korvelin_paths korvelin_metadata korvelin_files
       korvelin_ui)
