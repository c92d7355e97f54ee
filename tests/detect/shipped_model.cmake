# The shipped model folder resources/benim_modelim read through the product's own code:
# its tokenizer.json in our reader against the reference encodings, and the model finding
# the persons, organisations and places of fixed sentences.
korvelin_add_test(korvelin_shipped_model_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipped_model_test.cpp
  DEPS korvelin_inference korvelin_tokenizer korvelin_text nlohmann_json::nlohmann_json)
