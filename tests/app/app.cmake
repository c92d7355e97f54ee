korvelin_add_test(korvelin_app_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
  DEPS korvelin_app)
