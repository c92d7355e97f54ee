# Shared compile settings for every target of the project.
add_library(korvelin_options INTERFACE)
target_compile_options(korvelin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                  -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion)
if(KORVELIN_WERROR)
  target_compile_options(korvelin_options INTERFACE -Werror)
  # GCC 12 at -O3 reports impossible overlaps inside std::basic_string's operator+
  # (-Wrestrict, a known false positive of that release): shown, not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(korvelin_options INTERFACE -Wno-error=restrict)
  endif()
endif()
if(KORVELIN_SANITIZE)
  target_compile_options(korvelin_options INTERFACE -fsanitize=address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvelin_options INTERFACE -fsanitize=address,undefined)
endif()
if(KORVELIN_SANITIZE_THREAD)
  target_compile_options(korvelin_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(korvelin_options INTERFACE -fsanitize=thread)
endif()

# The headers of one folder of src/, and only those, as "<folder>/<name>.h":
# an include folder of the build that holds a link to src/<folder> alone.
# Every library of the folder exposes it, so a target reaches a folder's
# headers only by linking one of its libraries, and the arrows between the
# folders are the links CMake knows.
function(korvelin_folder_headers folder out)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder} AND NOT IS_DIRECTORY ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# korvelin_add_library(name SOURCES ... DEPS ...): one static library of the
# folder of src/ that the calling list file is in; it exposes that folder's
# headers (korvelin_folder_headers) and links DEPS publicly.
function(korvelin_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  foreach(source ${ARG_SOURCES})
    if(IS_DIRECTORY ${source})
      message(FATAL_ERROR "${name}: the source ${source} is a folder")
    endif()
  endforeach()
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  korvelin_folder_headers(${folder} headers)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${headers})
  target_link_libraries(${name} PUBLIC korvelin_options ${ARG_DEPS})
endfunction()

# korvelin_add_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
# It sees tests/ (support/...) and the headers of the libraries it links.
function(korvelin_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE korvelin_options ${ARG_DEPS} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KORVELIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KORVELIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
endfunction()
