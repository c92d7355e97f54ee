korvelin_add_library(korvelin_masking
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/grouping.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mask_application.cpp
          ${CMAKE_CURRENT_LIST_DIR}/restoring.cpp
  DEPS korvelin_core korvelin_text)
