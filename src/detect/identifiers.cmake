# Identifier detectors: kimlik and tax numbers, IBANs, phones and dates in every writing,
# address names; run after the pattern detectors over the same text.
korvelin_add_library(korvelin_identifiers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/identifiers.cpp
  DEPS korvelin_patterns korvelin_text)
