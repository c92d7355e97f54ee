korvelin_add_test(korvelin_text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex_test.cpp
  DEPS korvelin_text)
