#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/error.h"
#include "platform/process.h"

namespace korvelin::platform {

namespace {

std::vector<std::filesystem::path>& search_dirs() {
  static std::vector<std::filesystem::path> dirs;
  return dirs;
}

}  // namespace

bool set_env(const std::string& name, const std::string& value) {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool add_library_search_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return false;
  auto& dirs = search_dirs();
  for (const auto& known : dirs) {
    if (known == dir)
      return true;
  }
  dirs.push_back(dir);
  const char* old = ::getenv("LD_LIBRARY_PATH");
  std::string value = dir.string();
  if (old != nullptr && *old != '\0')
    value += ":" + std::string(old);
  set_env("LD_LIBRARY_PATH", value);
  return true;
}

std::vector<std::filesystem::path> library_search_dirs() {
  return search_dirs();
}

namespace {

// dlopen with its message on failure. A name with a slash is opened as that
// very file.
void* load(const char* name, std::string& error) {
  if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
    return handle;
  const char* message = ::dlerror();
  error = message != nullptr ? message : "dlopen failed";
  return nullptr;
}

}  // namespace

Library::~Library() {
  if (handle_ != nullptr)
    ::dlclose(handle_);
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Library gone(std::exchange(handle_, std::exchange(other.handle_, nullptr)));
  }
  return *this;
}

void* Library::symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

Library open_library(const std::string& file_name, std::string& error) {
  error.clear();
  for (const auto& dir : search_dirs()) {
    const auto candidate = dir / file_name;
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec))
      continue;
    if (void* handle = load(candidate.c_str(), error))
      return Library(handle);
  }
  std::string system_error;
  if (void* handle = load(file_name.c_str(), system_error)) {
    error.clear();
    return Library(handle);
  }
  if (error.empty())
    error = system_error;
  return Library();
}

Library open_library_file(const std::filesystem::path& path) {
  // The runtime linker looks for what the library needs in its own folder
  // through the library's run path, not here.
  std::string error;
  void* handle = load(std::filesystem::absolute(path).c_str(), error);
  if (handle == nullptr)
    throw Error(ErrorKind::os_error, error);
  return Library(handle);
}

std::filesystem::path program_path(const std::string& argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute())
    return self;
  auto fallback = std::filesystem::absolute(argv0, ec);
  return ec ? std::filesystem::path(argv0) : fallback.lexically_normal();
}

unsigned usable_cores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0)
    return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

void release_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace korvelin::platform
