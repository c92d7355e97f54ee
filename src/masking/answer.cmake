# Restoring identities in an AI tool's answer: tolerant code matching and the
# Turkish suffixes that follow the restored value.
korvelin_add_library(korvelin_answer_restoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_restoring.cpp
          ${CMAKE_CURRENT_LIST_DIR}/turkish_suffix.cpp
  DEPS korvelin_core korvelin_text)
