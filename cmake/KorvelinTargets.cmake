# Shared compile settings for every target of the project.
add_library(korvelin_options INTERFACE)
target_compile_options(korvelin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                  -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion)
if(KORVELIN_WERROR)
  target_compile_options(korvelin_options INTERFACE -Werror)
endif()
if(KORVELIN_SANITIZE)
  target_compile_options(korvelin_options INTERFACE -fsanitize=address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvelin_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(korvelin_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# korvelin_add_library(name SOURCES ... DEPS ...): one static library per subsystem.
function(korvelin_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC korvelin_options ${ARG_DEPS})
endfunction()

# korvelin_add_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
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
