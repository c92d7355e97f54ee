# The answer command through the built program with the tiny fixture model.
korvelin_add_test(answer_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_e2e_test.cpp
  DEPS nlohmann_json::nlohmann_json)
add_dependencies(answer_e2e_test korvelin korvelin_onnxruntime_copy)
