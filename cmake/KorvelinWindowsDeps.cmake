# The libraries of a Windows build: static archives that windows/superbuild
# installed under KORVELIN_WINDOWS_DEPS (see cmake/toolchains/mingw64.cmake),
# under the same target names as the Linux build's system libraries, so the
# subsystems link the same way on both.
if(NOT KORVELIN_WINDOWS_DEPS OR NOT IS_DIRECTORY "${KORVELIN_WINDOWS_DEPS}")
  message(FATAL_ERROR "KORVELIN_WINDOWS_DEPS must name the prefix of the Windows libraries "
                      "(scripts/build-windows builds them)")
endif()
set(_deps ${KORVELIN_WINDOWS_DEPS})

# One imported static archive: korvelin_windows_archive(target file [defines...]).
function(korvelin_windows_archive target file)
  if(NOT EXISTS ${_deps}/lib/${file})
    message(FATAL_ERROR "${_deps}/lib/${file} is missing: rebuild the Windows libraries")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${_deps}/lib/${file}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_deps}/include
    INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include
    INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
endfunction()

korvelin_windows_archive(PkgConfig::PCRE2 libpcre2-32.a PCRE2_STATIC)

# ICU: the common and i18n libraries and the (trimmed) data library.
korvelin_windows_archive(ICU::data libsicudt.a U_STATIC_IMPLEMENTATION)
korvelin_windows_archive(ICU::uc libsicuuc.a U_STATIC_IMPLEMENTATION)
korvelin_windows_archive(ICU::i18n libsicuin.a U_STATIC_IMPLEMENTATION)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)

# MuPDF and the libraries that stand in for its bundled third-party code.
korvelin_windows_archive(korvelin_win_mupdf_third libmupdf-third.a)
korvelin_windows_archive(korvelin_win_harfbuzz libharfbuzz.a)
korvelin_windows_archive(korvelin_win_freetype libfreetype.a)
korvelin_windows_archive(korvelin_win_openjpeg libopenjp2.a OPJ_STATIC)
korvelin_windows_archive(korvelin_win_jbig2dec libjbig2dec.a)
korvelin_windows_archive(korvelin_win_jpeg libjpeg.a)
korvelin_windows_archive(korvelin_win_zlib libz.a)
korvelin_windows_archive(MuPDF::MuPDF libmupdf.a)
set_property(TARGET MuPDF::MuPDF APPEND PROPERTY INTERFACE_LINK_LIBRARIES
  korvelin_win_mupdf_third korvelin_win_harfbuzz korvelin_win_freetype korvelin_win_openjpeg
  korvelin_win_jbig2dec korvelin_win_jpeg korvelin_win_zlib)

find_package(nlohmann_json 3 REQUIRED PATHS ${_deps} NO_DEFAULT_PATH)
find_package(Threads REQUIRED)
if(KORVELIN_TESTS)
  find_package(GTest REQUIRED CONFIG PATHS ${_deps} NO_DEFAULT_PATH)
  include(GoogleTest)
endif()
