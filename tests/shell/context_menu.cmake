korvelin_add_test(context_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_test.cpp
  DEPS korvelin_shell)
if(TARGET PkgConfig::GTK3)
  # Reads the entries back with GLib's key-file and argument parsers, the
  # ones the file managers use.
  korvelin_add_test(desktop_entries_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_entries_test.cpp
    DEPS korvelin_shell PkgConfig::GTK3)
endif()
