# Tokenizer tests: unit tests, and the differential test against the
# reference bindings (tools/tokenizer-oracle installs them with npm).
korvelin_add_test(korvelin_tokenizer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tokenizer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tokenizer_oracle_test.cpp
  DEPS korvelin_tokenizer korvelin_text nlohmann_json::nlohmann_json)
