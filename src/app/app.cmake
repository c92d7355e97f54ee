# Command entry: the parser, the layout and the dispatcher as a library (so the
# tests can reach them), and the `korvelin` program placed at the top of the
# build folder with its data files beside it (the development layout).
korvelin_add_library(korvelin_app
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
          ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dispatch.cpp
  DEPS korvelin_ui korvelin_process korvelin_report korvelin_answer_command korvelin_mask_commands korvelin_shell)

add_executable(korvelin ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(korvelin PRIVATE korvelin_options korvelin_app)
set_target_properties(korvelin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
if(WIN32)
  # A GUI program: started from Explorer's menu it opens no console window
  # (main.cpp finds the console of a command prompt it was started from).
  # The icon and the manifest are built in.
  set(KORVELIN_RC_ICON ${PROJECT_SOURCE_DIR}/resources/app_icon.ico)
  set(KORVELIN_RC_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/korvelin.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/korvelin.rc.in ${PROJECT_BINARY_DIR}/korvelin.rc @ONLY)
  target_sources(korvelin PRIVATE ${PROJECT_BINARY_DIR}/korvelin.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/korvelin.rc PROPERTIES
    OBJECT_DEPENDS "${KORVELIN_RC_ICON};${KORVELIN_RC_MANIFEST}")
  set_target_properties(korvelin PROPERTIES WIN32_EXECUTABLE ON)
endif()

# Data files beside build/korvelin. The model folder may be absent; the glob
# is re-checked at every build, so adding, changing or removing a file there
# copies the folder again.
set(korvelin_resources ${PROJECT_SOURCE_DIR}/resources)
file(GLOB_RECURSE korvelin_model_files CONFIGURE_DEPENDS ${korvelin_resources}/benim_modelim/*)
set(korvelin_copy_model_commands
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/benim_modelim)
if(IS_DIRECTORY ${korvelin_resources}/benim_modelim)
  list(APPEND korvelin_copy_model_commands
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${korvelin_resources}/benim_modelim
            ${PROJECT_BINARY_DIR}/benim_modelim)
endif()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/app_icon.ico
  COMMAND ${CMAKE_COMMAND} -E copy ${korvelin_resources}/app_icon.ico ${PROJECT_BINARY_DIR}/app_icon.ico
  DEPENDS ${korvelin_resources}/app_icon.ico
  COMMENT "Copying app_icon.ico beside korvelin")
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/benim_modelim.stamp
  ${korvelin_copy_model_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/benim_modelim.stamp
  DEPENDS ${korvelin_model_files}
  COMMENT "Copying benim_modelim beside korvelin")
add_custom_target(korvelin_resources ALL
  DEPENDS ${PROJECT_BINARY_DIR}/app_icon.ico ${PROJECT_BINARY_DIR}/benim_modelim.stamp)
add_dependencies(korvelin korvelin_resources)

# The packaged layout: <prefix>/bin/korvelin and <prefix>/share/korvelin/
# (how the program recognises it: src/app/layout.h).
install(TARGETS korvelin RUNTIME DESTINATION bin)
install(FILES ${korvelin_resources}/app_icon.ico DESTINATION share/korvelin)
if(IS_DIRECTORY ${korvelin_resources}/benim_modelim)
  install(DIRECTORY ${korvelin_resources}/benim_modelim DESTINATION share/korvelin)
else()
  # The data directory must exist even before the model ships: it is what
  # marks the packaged layout.
  install(DIRECTORY DESTINATION share/korvelin)
endif()
