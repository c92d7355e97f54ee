# Windows backends of the platform layer (the native UI). Nothing to build
# on other systems: there, scripts/check-windows compiles these sources with
# the mingw-w64 cross compiler so they keep building.
if(WIN32)
  korvelin_add_library(korvelin_ui_win32
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_win32.cpp
    DEPS korvelin_core)
  target_link_libraries(korvelin_ui_win32 PRIVATE user32 gdi32)
endif()
