# The answer command through the built program with the tiny fixture model.
korvelin_add_test(answer_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_e2e_test.cpp
  DEPS nlohmann_json::nlohmann_json)
add_dependencies(answer_e2e_test korvelin korvelin_onnxruntime_copy)

# The clipboard path on a virtual X display (tools/clipboard-check/run):
# skipped when xvfb-run is missing.
find_package(X11 QUIET)
if(TARGET korvelin AND TARGET X11::X11 AND TARGET PkgConfig::GTK3)
  add_executable(korvelin_clipboard_check ${PROJECT_SOURCE_DIR}/tools/clipboard-check/clip.c)
  target_link_libraries(korvelin_clipboard_check PRIVATE PkgConfig::GTK3 X11::X11)
  add_test(NAME answer_clipboard_check
    COMMAND ${PROJECT_SOURCE_DIR}/tools/clipboard-check/run $<TARGET_FILE:korvelin>
            $<TARGET_FILE:korvelin_clipboard_check>)
  set_tests_properties(answer_clipboard_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
