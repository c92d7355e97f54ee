korvelin_add_test(context_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_test.cpp
  DEPS korvelin_shell)
target_include_directories(context_menu_test PRIVATE ${PROJECT_SOURCE_DIR})
