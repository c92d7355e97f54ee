#pragma once
// Windows-only process service beside platform/process.h.
#include <filesystem>
#include <string>

#include "platform/win32_text.h"

namespace korvelin::platform {

// Says why `library` could not be loaded, given the error code of the
// failed LoadLibrary call. When a DLL that the library imports is missing
// (most often the Visual C++ 2015-2022 runtime that ONNX Runtime needs), the
// message names it and says where the runtime comes from, instead of the
// system's "module not found", which reads as if `library` itself were absent.
std::string describe_library_load_failure(const std::filesystem::path& library, DWORD code);

}  // namespace korvelin::platform
