# The native Windows UI joins korvelin_ui on Windows builds (make_ui picks it
# there). Nothing to build on other systems: there, scripts/check-windows
# compiles the Windows sources with the mingw-w64 cross compiler so they
# keep building.
if(WIN32)
  target_sources(korvelin_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui_win32.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/clipboard_win32.cpp)
  target_link_libraries(korvelin_ui PRIVATE user32 gdi32)
endif()
