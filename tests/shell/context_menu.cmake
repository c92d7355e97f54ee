korvelin_add_test(context_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_test.cpp
  DEPS korvelin_shell)
target_include_directories(context_menu_test PRIVATE ${PROJECT_SOURCE_DIR})
if(TARGET PkgConfig::GTK3)
  # Reads the entries back with GLib's key-file and argument parsers, the
  # ones the file managers use.
  korvelin_add_test(desktop_entries_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_entries_test.cpp
    DEPS korvelin_shell PkgConfig::GTK3)
  target_include_directories(desktop_entries_test PRIVATE ${PROJECT_SOURCE_DIR})
endif()
