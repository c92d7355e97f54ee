korvelin_add_test(korvelin_inference_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inference_chunking_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/inference_onnx_test.cpp
  DEPS korvelin_inference korvelin_text)
