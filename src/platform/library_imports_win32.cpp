// Finds which DLLs that a library imports cannot be found, by reading the
// import directory of the library's image. Windows only.
#include <cstring>
#include <vector>

#include "platform/process_win32.h"

namespace korvelin::platform {
namespace {

// The names in the import directory of the mapped image at `base`.
std::vector<std::string> imported_dll_names(const unsigned char* base) {
  std::vector<std::string> names;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE)
    return names;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
    return names;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0)
    return names;
  for (const auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       entry->Name != 0; ++entry)
    names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
  return names;
}

bool starts_with_caseless(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return text.size() >= n && _strnicmp(text.c_str(), prefix, n) == 0;
}

// Whether the loader would find `name` for a library in `folder`: there, in
// the program's folder, the added folders or the system folder.
bool dll_can_be_found(const std::filesystem::path& folder, const std::string& name) {
  const std::wstring wide = win32::widen_for_display(name);
  if (GetModuleHandleW(wide.c_str()) != nullptr)
    return true;
  if (std::filesystem::exists(folder / wide))
    return true;
  HMODULE probe = LoadLibraryExW(wide.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (probe == nullptr)
    return false;
  FreeLibrary(probe);
  return true;
}

}  // namespace

std::string describe_library_load_failure(const std::filesystem::path& library, DWORD code) {
  const std::string system_message = win32::error_message(code);
  if (code != ERROR_MOD_NOT_FOUND)
    return system_message;
  HMODULE image = LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (image == nullptr)
    return system_message;
  // A module loaded as an image resource has its low bits set as a mark.
  const auto* base = reinterpret_cast<const unsigned char*>(reinterpret_cast<ULONG_PTR>(image) &
                                                            ~static_cast<ULONG_PTR>(3));
  std::vector<std::string> missing;
  bool vc_runtime = false;
  for (const std::string& name : imported_dll_names(base)) {
    // API sets are resolved by the loader, never found as files.
    if (starts_with_caseless(name, "api-ms-") || starts_with_caseless(name, "ext-ms-"))
      continue;
    if (!dll_can_be_found(library.parent_path(), name)) {
      missing.push_back(name);
      vc_runtime = vc_runtime || starts_with_caseless(name, "msvcp140") ||
                   starts_with_caseless(name, "vcruntime140");
    }
  }
  FreeLibrary(image);
  if (missing.empty())
    return system_message;
  std::string names;
  for (const std::string& name : missing)
    names += (names.empty() ? "" : ", ") + name;
  std::string message = "eksik DLL: " + names;
  if (vc_runtime)
    message +=
        " (Microsoft Visual C++ 2015-2022 çalışma zamanı, x64). Microsoft'un "
        "\"Visual C++ Redistributable\" paketini kurun: "
        "https://aka.ms/vs/17/release/vc_redist.x64.exe";
  return message;
}

}  // namespace korvelin::platform
