korvelin_add_test(korvelin_text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex_test.cpp
  DEPS korvelin_text)

# Compares the wrapper with python3's re (the reference for the matching
# rules); on the Linux build only, where the build machine's python3 runs.
if(NOT WIN32)
  korvelin_add_test(korvelin_text_oracle_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_oracle_test.cpp
    DEPS korvelin_text nlohmann_json::nlohmann_json)
endif()
