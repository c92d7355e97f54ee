# Restoring identities in an AI tool's answer (file, clipboard or console).
korvelin_add_library(korvelin_answer_command
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer.cpp
  DEPS korvelin_core korvelin_paths korvelin_metadata korvelin_files korvelin_ui
       korvelin_answer_restoring korvelin_text)
