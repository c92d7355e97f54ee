# The user-facing windows behind platform/ui.h: console always, GTK 3 when the
# development files are there (scripts/bootstrap installs them).
set(korvelin_ui_sources
  ${CMAKE_CURRENT_LIST_DIR}/ui_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_select.cpp)
set(korvelin_ui_deps korvelin_core)
if(TARGET PkgConfig::GTK3 AND NOT WIN32)
  list(APPEND korvelin_ui_sources
    ${CMAKE_CURRENT_LIST_DIR}/ui_gtk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipboard_gtk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gtk_setup_dialog.cpp)
  list(APPEND korvelin_ui_deps PkgConfig::GTK3)
endif()
korvelin_add_library(korvelin_ui
  SOURCES ${korvelin_ui_sources}
  DEPS ${korvelin_ui_deps})
if(TARGET PkgConfig::GTK3 AND NOT WIN32)
  target_compile_definitions(korvelin_ui PUBLIC KORVELIN_HAVE_GTK)
endif()
