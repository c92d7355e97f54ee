# Locates the ONNX Runtime that scripts/fetch-onnxruntime lays out in the
# user's cache (include/ and lib/libonnxruntime.so.1, bin/onnxruntime.dll), or
# the one under ONNXRUNTIME_ROOT (a CMake or environment variable).
#
# The program loads the runtime itself at run time, so nothing links against
# the library: compiling needs the headers, and the build only copies the
# library file into the resource directory.
#
# Result:
#   OnnxRuntime_FOUND, OnnxRuntime_INCLUDE_DIR, OnnxRuntime_LIBRARY (the file
#   to ship: libonnxruntime.so.1, or onnxruntime.dll on Windows),
#   OnnxRuntime_LIBRARY_NAME (its file name in the resource directory) and the
#   interface target OnnxRuntime::Headers.

set(_ort_version 0.4.9)
set(_ort_hints)
if(DEFINED ONNXRUNTIME_ROOT)
  list(APPEND _ort_hints ${ONNXRUNTIME_ROOT})
elseif(DEFINED ENV{ONNXRUNTIME_ROOT})
  list(APPEND _ort_hints $ENV{ONNXRUNTIME_ROOT})
endif()
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  list(APPEND _ort_hints $ENV{XDG_CACHE_HOME}/korvelin/onnxruntime-${_ort_version})
elseif(DEFINED ENV{HOME})
  list(APPEND _ort_hints $ENV{HOME}/.cache/korvelin/onnxruntime-${_ort_version})
endif()

if(WIN32)
  set(OnnxRuntime_LIBRARY_NAME onnxruntime.dll)
  set(_ort_lib_suffixes bin lib)
else()
  set(OnnxRuntime_LIBRARY_NAME libonnxruntime.so.1)
  set(_ort_lib_suffixes lib)
endif()

# The cache lies outside a cross build's sysroot: no re-rooting of the hints.
find_path(OnnxRuntime_INCLUDE_DIR onnxruntime_cxx_api.h
  HINTS ${_ort_hints} PATH_SUFFIXES include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(OnnxRuntime_LIBRARY ${OnnxRuntime_LIBRARY_NAME}
  HINTS ${_ort_hints} PATH_SUFFIXES ${_ort_lib_suffixes} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OnnxRuntime
  REQUIRED_VARS OnnxRuntime_INCLUDE_DIR OnnxRuntime_LIBRARY
  REASON_FAILURE_MESSAGE "run scripts/bootstrap, or set ONNXRUNTIME_ROOT")

if(OnnxRuntime_FOUND AND NOT TARGET OnnxRuntime::Headers)
  add_library(OnnxRuntime::Headers INTERFACE IMPORTED)
  # SYSTEM: the runtime's headers are not ours to keep warning-free.
  set_target_properties(OnnxRuntime::Headers PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${OnnxRuntime_INCLUDE_DIR}
    INTERFACE_INCLUDE_DIRECTORIES ${OnnxRuntime_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS ORT_API_MANUAL_INIT)
endif()
mark_as_advanced(OnnxRuntime_INCLUDE_DIR OnnxRuntime_LIBRARY)
