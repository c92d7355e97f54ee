# korvelin_inference: the ONNX Runtime seam, the model bundle and chunked
# token classification.
find_package(OnnxRuntime REQUIRED)

korvelin_add_library(korvelin_inference
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onnx_runtime.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model_bundle.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model_checksums.cpp
          ${CMAKE_CURRENT_LIST_DIR}/chunking.cpp
  DEPS korvelin_core korvelin_tokenizer korvelin_patterns korvelin_identifiers korvelin_text
       korvelin_files korvelin_process Threads::Threads
       nlohmann_json::nlohmann_json
       ${CMAKE_DL_LIBS})
# Headers only: the library itself is opened at run time.
target_link_libraries(korvelin_inference PRIVATE OnnxRuntime::Headers)

# The development resource directory is the build folder (beside the
# program); the packaged one is share/korvelin.
set(KORVELIN_ONNXRUNTIME_COPY ${PROJECT_BINARY_DIR}/${OnnxRuntime_LIBRARY_NAME})
add_custom_command(OUTPUT ${KORVELIN_ONNXRUNTIME_COPY}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OnnxRuntime_LIBRARY} ${KORVELIN_ONNXRUNTIME_COPY}
  DEPENDS ${OnnxRuntime_LIBRARY}
  COMMENT "Copying ${OnnxRuntime_LIBRARY_NAME} into the resource directory")
add_custom_target(korvelin_onnxruntime_copy ALL DEPENDS ${KORVELIN_ONNXRUNTIME_COPY})
add_dependencies(korvelin_inference korvelin_onnxruntime_copy)
install(FILES ${OnnxRuntime_LIBRARY} DESTINATION share/korvelin)
