korvelin_add_test(korvelin_patterns_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns_test.cpp
  DEPS korvelin_patterns)

# Detectors and regex wrapper against python3's re on generated texts (on the
# Linux build only: the oracle is the build machine's python3).
if(NOT WIN32)
  korvelin_add_test(korvelin_patterns_differential_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns_differential_test.cpp
    DEPS korvelin_patterns korvelin_identifiers nlohmann_json::nlohmann_json)
endif()

korvelin_add_test(korvelin_identifiers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/identifiers_test.cpp
  DEPS korvelin_identifiers)
