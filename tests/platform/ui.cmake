korvelin_add_test(korvelin_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_test.cpp
  DEPS korvelin_ui)

# Real GTK windows on a virtual X server; skipped where xvfb-run is missing.
if(TARGET PkgConfig::GTK3 AND NOT WIN32)
  add_executable(korvelin_gtk_smoke_test ${CMAKE_CURRENT_LIST_DIR}/gtk_smoke_test.cpp)
  target_link_libraries(korvelin_gtk_smoke_test PRIVATE korvelin_options korvelin_ui
                        PkgConfig::GTK3 GTest::gtest GTest::gtest_main)
  target_compile_definitions(korvelin_gtk_smoke_test PRIVATE
                             KORVELIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Other runs may start virtual displays at the same time: the search for a
  # free display number begins at a random one.
  add_test(NAME korvelin_gtk_smoke
    COMMAND bash -c "command -v xvfb-run >/dev/null || exit 77; exec xvfb-run -a -n $((100 + RANDOM % 800)) -s '-screen 0 800x600x24 -nolisten tcp -noreset' \"$0\"" $<TARGET_FILE:korvelin_gtk_smoke_test>)
  set_tests_properties(korvelin_gtk_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
