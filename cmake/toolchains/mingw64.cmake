# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers of the
# posix thread model: the default (win32) model of GCC 12 has no std::mutex,
# std::thread or std::condition_variable.
#
# KORVELIN_WINDOWS_DEPS (a cache variable or the environment variable of the
# same name) names the prefix that windows/superbuild installed the static
# Windows libraries into. Only that prefix and the compiler's own sysroot are
# searched for libraries, headers and packages, and pkg-config sees only the
# prefix's .pc files, so nothing of the build machine's Linux libraries can
# leak into a Windows binary.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVELIN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KORVELIN_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KORVELIN_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

if(NOT KORVELIN_WINDOWS_DEPS AND DEFINED ENV{KORVELIN_WINDOWS_DEPS})
  set(KORVELIN_WINDOWS_DEPS $ENV{KORVELIN_WINDOWS_DEPS})
endif()
# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVELIN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVELIN_MINGW_TRIPLE})
if(KORVELIN_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KORVELIN_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${KORVELIN_WINDOWS_DEPS}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
set(ENV{PKG_CONFIG_PATH} "")
# Host programs (python3, the ICU tools of the native build) stay reachable.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the C and C++ runtimes and winpthreads go into
# the executable, so only system DLLs (and the run-time loaded ONNX Runtime)
# are needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# -O2 as the Linux build: GCC 12 at -O3 reports -Wrestrict in std::string code
# that cannot overlap (a known false positive of that release), which
# -Werror would turn into failures; -O2 keeps every warning and has none.
# (The compiler's defaults add -O3 after any _INIT value: set the flags.)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
