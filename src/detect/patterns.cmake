# Pattern detectors: e-mail, phone, address and date over the whole document text.
korvelin_add_library(korvelin_patterns
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns.cpp
  DEPS korvelin_text)
