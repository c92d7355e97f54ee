# korvelin_tokenizer: our reader of Hugging Face tokenizer.json files.
korvelin_add_library(korvelin_tokenizer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tokenizer.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tokenizer_text.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tokenizer_normalizers.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tokenizer_models.cpp
  DEPS korvelin_core korvelin_text nlohmann_json::nlohmann_json PkgConfig::PCRE2 ICU::uc ICU::i18n
       ICU::data)
