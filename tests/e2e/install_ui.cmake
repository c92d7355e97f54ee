# The setup chooser on a virtual X display (tools/ui-check/run): skipped when
# xvfb-run, xdotool or ImageMagick is missing.
find_package(X11 QUIET)
if(TARGET korvelin AND TARGET X11::X11 AND TARGET PkgConfig::GTK3)
  add_executable(korvelin_ui_check_close ${PROJECT_SOURCE_DIR}/tools/ui-check/close_window.c)
  target_link_libraries(korvelin_ui_check_close PRIVATE X11::X11)
  add_test(NAME setup_chooser_ui_check
    COMMAND ${PROJECT_SOURCE_DIR}/tools/ui-check/run $<TARGET_FILE:korvelin>
            $<TARGET_FILE:korvelin_ui_check_close> ${PROJECT_BINARY_DIR}/ui-check)
  # Alone, so the window waits are not starved by the rest of a parallel run.
  set_tests_properties(setup_chooser_ui_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                                                         RUN_SERIAL TRUE)
endif()
