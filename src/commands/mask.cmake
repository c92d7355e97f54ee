# The mask and unmask commands: the only code that runs the stages in order
# and talks to the user about them.
korvelin_add_library(korvelin_mask_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mask.cpp
          ${CMAKE_CURRENT_LIST_DIR}/unmask.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scan_reading.cpp
  DEPS korvelin_command_failures korvelin_ocr korvelin_core korvelin_paths korvelin_metadata korvelin_pdf korvelin_files korvelin_process korvelin_inference
       korvelin_identifiers
       korvelin_masking korvelin_text nlohmann_json::nlohmann_json)
