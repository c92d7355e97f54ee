// Process services on Windows (see platform/process.h).
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/process_win32.h"
#include "platform/utf8_path.h"
#include "platform/win32_text.h"

namespace korvelin::platform {
namespace {

// Gives the rest of the program the Windows side of environment variables, DLL loading, the
// program's own path, and core and memory counts. The list returned here is the state shared
// between calls: add_library_search_dir appends to it, and open_library walks it in order before
// falling back to the system's search. Folders must therefore be added before the open_library
// call that needs them. A successful open hands its module handle to a Library, which frees it on
// destruction.
std::vector<std::filesystem::path>& search_dirs() {
  static std::vector<std::filesystem::path> dirs;
  return dirs;
}

}  // namespace

bool set_env(const std::string& name, const std::string& value) {
  try {
    const std::wstring wide_name = win32::widen(name);
    const std::wstring wide_value = win32::widen(value);
    // Both the process block (read by libraries through the API) and the C
    // runtime's copy (read through getenv).
    const bool api = SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str()) != 0;
    // Runs even when the API call failed, so a false result can mean that one of the two copies
    // did change.
    const bool crt = _wputenv_s(wide_name.c_str(), wide_value.c_str()) == 0;
    return api && crt;
  } catch (const Error&) {
    return false;
  }
}

bool add_library_search_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return false;
  auto& dirs = search_dirs();
  // A folder already listed counts as success and is not registered a second time. Paths are
  // compared as written, so another spelling of the same folder is a new entry.
  for (const auto& known : dirs)
    if (known == dir)
      return true;
  if (AddDllDirectory(dir.c_str()) == nullptr)
    return false;
  dirs.push_back(dir);
  return true;
}

std::vector<std::filesystem::path> library_search_dirs() {
  return search_dirs();
}

Library::~Library() {
  if (handle_ != nullptr)
    FreeLibrary(static_cast<HMODULE>(handle_));
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    // The inner exchange empties `other`, the outer one stores its handle here, and `gone`
    // receives the old handle and frees it at the end of the block. The self-assignment check
    // keeps a library from unloading itself.
    Library gone(std::exchange(handle_, std::exchange(other.handle_, nullptr)));
  }
  return *this;
}

void* Library::symbol(const char* name) const {
  if (handle_ == nullptr)
    return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

namespace {

// The library's own folder first, so what it depends on is found beside it.
HMODULE load_file(const std::filesystem::path& path) {
  return LoadLibraryExW(path.c_str(), nullptr,
                        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace

Library open_library(const std::string& file_name, std::string& error) {
  error.clear();
  std::wstring name;
  try {
    name = win32::widen(file_name);
  } catch (const Error& e) {
    error = e.what();
    return Library();
  }
  for (const auto& dir : search_dirs()) {
    const auto candidate = dir / name;
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec))
      continue;
    if (HMODULE handle = load_file(candidate))
      return Library(reinterpret_cast<void*>(handle));
    // A copy that exists but fails to load does not end the search. Its reason is kept, and a
    // later failing copy overwrites it.
    error = describe_library_load_failure(candidate, GetLastError());
  }
  if (HMODULE handle = LoadLibraryW(name.c_str())) {
    error.clear();
    return Library(reinterpret_cast<void*>(handle));
  }
  // A reason kept from the loop wins over the fallback's, since it concerns a file that was really
  // there.
  if (error.empty())
    error = win32::error_message(GetLastError());
  return Library();
}

Library open_library_file(const std::filesystem::path& path) {
  // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR in load_file requires a full path, so a relative one is
  // resolved first.
  const std::filesystem::path absolute = std::filesystem::absolute(path);
  HMODULE handle = load_file(absolute);
  if (handle == nullptr)
    throw Error(ErrorKind::os_error, describe_library_load_failure(absolute, GetLastError()));
  return Library(reinterpret_cast<void*>(handle));
}

std::filesystem::path program_path(const std::string& argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      break;
    // A result equal to the buffer size means the path was cut off. The buffer then doubles from
    // 260 (520, 1040 and so on) until an attempt with 33280 characters has failed too.
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768)
      break;
    buffer.resize(buffer.size() * 2);
  }
  std::error_code ec;
  const auto given = path_from_utf8(argv0);
  auto fallback = std::filesystem::absolute(given, ec);
  return ec ? given : fallback.lexically_normal();
}

std::optional<double> cgroup_cpu_quota(const std::filesystem::path&, std::string_view) {
  return std::nullopt;  // Windows has no cgroups
}

unsigned usable_cores() {
  // The processors of the process's affinity mask (one processor group, as
  // a process starts in one); a job object's CPU rate limit is not read.
  DWORD_PTR process_mask = 0, system_mask = 0;
  unsigned cores = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) {
    // m &= m - 1 clears the lowest set bit, so the loop runs once per processor: 1011 becomes
    // 1010, 1000, then 0, giving 3.
    for (DWORD_PTR m = process_mask; m != 0; m &= m - 1)
      ++cores;
  }
  return cores > 0 ? cores : 1u;
}

std::uint64_t physical_memory() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is filled in first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status))
    return 0;
  return status.ullTotalPhys;
}

// The Windows heap gives freed memory back by itself.
void release_free_memory() {}

}  // namespace korvelin::platform
