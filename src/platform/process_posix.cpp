#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

void* open_library(const std::string& file_name, std::string& error) {
  error.clear();
  for (const auto& dir : search_dirs()) {
    const auto candidate = dir / file_name;
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec))
      continue;
    if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
      return handle;
    const char* message = ::dlerror();
    error = message != nullptr ? message : "dlopen failed";
  }
  if (void* handle = ::dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    error.clear();
    return handle;
  }
  const char* message = ::dlerror();
  if (error.empty())
    error = message != nullptr ? message : "dlopen failed";
  return nullptr;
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

void release_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace korvelin::platform
