# Text rules: UTF-8 at the edges, case mapping, whitespace and word characters, and the one
# regular-expression wrapper.
korvelin_add_library(korvelin_text
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readability.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex_translate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex.cpp
  DEPS korvelin_core PkgConfig::PCRE2 ICU::uc ICU::i18n ICU::data)
