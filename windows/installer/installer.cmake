# korvelin_installer: build-windows/korvelin-setup.exe from the program and
# its data files as the build lays them out beside korvelin.exe.
find_program(KORVELIN_MAKENSIS makensis)
if(KORVELIN_MAKENSIS)
  set(korvelin_setup ${PROJECT_BINARY_DIR}/korvelin-setup.exe)
  add_custom_command(OUTPUT ${korvelin_setup}
    COMMAND ${KORVELIN_MAKENSIS} -V2 -DBUILD_DIR=${PROJECT_BINARY_DIR} -DOUTFILE=${korvelin_setup}
            -DVERSION=${PROJECT_VERSION} ${CMAKE_CURRENT_LIST_DIR}/korvelin.nsi
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/korvelin.nsi korvelin korvelin_resources
            korvelin_onnxruntime_copy ${PROJECT_BINARY_DIR}/benim_modelim.stamp
    COMMENT "Building korvelin-setup.exe")
  add_custom_target(korvelin_installer DEPENDS ${korvelin_setup})
endif()
