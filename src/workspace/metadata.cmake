korvelin_add_library(korvelin_metadata
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/metadata.cpp
  DEPS korvelin_core korvelin_files korvelin_text nlohmann_json::nlohmann_json)
