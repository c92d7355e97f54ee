/*
 * Supplies the process services on POSIX systems through dlopen, setenv and sysconf and, on Linux,
 * the affinity mask and cgroup files. Library loading shares one process-wide directory list:
 * add_library_search_dir appends to it and open_library walks it before giving the bare name to
 * dlopen, so a directory must be added before the load that needs it. The list has no lock, so
 * additions must not overlap other uses. Core counting runs from usable_cores into
 * cgroup_cpu_quota, which parses the membership text and climbs the cgroup folders; absent or
 * malformed quota files count as no quota, not as errors.
 */
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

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

// The first line of a small file under /sys, or nothing.
std::optional<std::string> first_line(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line))
    return std::nullopt;
  return line;
}

// The whole text must be a number: "max" and an empty string make stod throw, and "100us" stops
// after 3 of 5 characters, so all three give nothing.
std::optional<double> number_of(const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    return used == text.size() ? std::optional<double>(value) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The quota in cores that one cgroup folder sets, if any.
std::optional<double> folder_quota(const std::filesystem::path& folder, bool v2) {
  if (v2) {
    // "max 100000" (no quota) or "QUOTA PERIOD", in microseconds.
    const auto line = first_line(folder / "cpu.max");
    if (!line)
      return std::nullopt;
    std::istringstream fields(*line);
    std::string quota, period;
    fields >> quota >> period;
    // "150000 100000" gives 1.5 cores. With "max", or with the period absent, number_of returns
    // nothing and so does this function.
    const auto q = number_of(quota), p = number_of(period);
    if (!q || !p || *q <= 0 || *p <= 0)
      return std::nullopt;
    return *q / *p;
  }
  const auto quota = first_line(folder / "cpu.cfs_quota_us");
  const auto period = first_line(folder / "cpu.cfs_period_us");
  if (!quota || !period)
    return std::nullopt;
  const auto q = number_of(*quota), p = number_of(*period);
  // -1 means no quota.
  if (!q || !p || *q <= 0 || *p <= 0)
    return std::nullopt;
  return *q / *p;
}

// The smallest quota from `folder` up to `top`, both included.
std::optional<double> smallest_quota(std::filesystem::path folder, const std::filesystem::path& top,
                                     bool v2) {
  std::optional<double> smallest;
  // An ancestor's quota also binds its descendants, so 4 cores on a child under a parent with 2
  // gives 2. The folder is read before the stop test, which is what includes `top`; the parent
  // checks end the climb at the root if `top` is never met.
  while (true) {
    if (const auto q = folder_quota(folder, v2))
      smallest = smallest ? std::min(*smallest, *q) : *q;
    if (folder == top || !folder.has_parent_path() || folder.parent_path() == folder)
      break;
    folder = folder.parent_path();
  }
  return smallest;
}

// A cgroup path of /proc/self/cgroup below a mount point. Inside a container
// the path may name the host's hierarchy, which the container does not see:
// then the mount point is the process's own cgroup.
std::filesystem::path cgroup_folder(const std::filesystem::path& mount,
                                    const std::string& relative) {
  // relative_path() drops the leading slash; joined as it stands, an absolute path would replace
  // `mount` altogether.
  const std::filesystem::path inside = mount / std::filesystem::path(relative).relative_path();
  std::error_code ec;
  return std::filesystem::is_directory(inside, ec) ? inside : mount;
}

}  // namespace

std::optional<double> cgroup_cpu_quota(const std::filesystem::path& cgroup_root,
                                       std::string_view proc_cgroup) {
  std::optional<double> smallest;
  const auto take = [&smallest](std::optional<double> q) {
    if (q)
      smallest = smallest ? std::min(*smallest, *q) : *q;
  };
  std::istringstream lines{std::string(proc_cgroup)};
  std::string line;
  while (std::getline(lines, line)) {
    // "ID:CONTROLLERS:PATH"; the v2 line has ID 0 and no controllers.
    const std::size_t first = line.find(':');
    // Only the first two colons split the line, so the path may hold more. "0::/user.slice" has
    // them at 1 and 2, leaving no controllers and the path "/user.slice".
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (controllers.empty()) {
      const std::filesystem::path folder = cgroup_folder(cgroup_root, path);
      take(smallest_quota(folder, cgroup_root, true));
      continue;
    }
    std::istringstream names(controllers);
    std::string name;
    while (std::getline(names, name, ',')) {
      if (name != "cpu")
        continue;
      // v1 mounts the cpu controller alone or together with cpuacct.
      for (const char* mount_name : {"cpu", "cpu,cpuacct", "cpuacct,cpu"}) {
        const std::filesystem::path mount = cgroup_root / mount_name;
        std::error_code ec;
        if (!std::filesystem::is_directory(mount, ec))
          continue;
        take(smallest_quota(cgroup_folder(mount, path), mount, false));
        // The first mount name that exists is enough.
        break;
      }
    }
  }
  return smallest;
}

unsigned usable_cores() {
  // hardware_concurrency() may return 0 when the count is unknown.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    cores = static_cast<unsigned>(CPU_COUNT(&set));
  std::ifstream in("/proc/self/cgroup");
  const std::string membership((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  // Subtracting 1e-9 keeps rounding noise from adding a core: 2.0000000001 gives 2, while 1.5
  // still gives 2 and 0.5 gives 1.
  if (const auto quota = cgroup_cpu_quota("/sys/fs/cgroup", membership)) {
    // A quota of 1.5 cores still lets two threads make progress.
    const auto quota_cores = static_cast<unsigned>(std::max(1.0, std::ceil(*quota - 1e-9)));
    cores = std::min(cores, quota_cores);
  }
#endif
  return cores;
}

bool set_env(const std::string& name, const std::string& value) {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool add_library_search_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return false;
  auto& dirs = search_dirs();
  // A known directory keeps its place and is not put into LD_LIBRARY_PATH twice.
  for (const auto& known : dirs) {
    if (known == dir)
      return true;
  }
  dirs.push_back(dir);
  const char* old = ::getenv("LD_LIBRARY_PATH");
  std::string value = dir.string();
  // An empty old value adds no colon, because the loader takes an empty entry as the current
  // directory.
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
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded later.
  if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
    return handle;
  const char* message = ::dlerror();
  error = message != nullptr ? message : "dlopen failed";
  return nullptr;
}

}  // namespace

// Pointers from symbol() must be out of use by now, unless keep() or a move has emptied the
// handle.
Library::~Library() {
  if (handle_ != nullptr)
    ::dlclose(handle_);
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    // The inner exchange empties `other`, the outer one stores its handle here, and `gone` closes
    // the old library on leaving the block.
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
  // A message from an added directory wins, since it concerns a file that exists but would not
  // load.
  if (error.empty())
    error = system_error;
  return Library();
}

Library open_library_file(const std::filesystem::path& path) {
  // The runtime linker looks for what the library needs in its own folder
  // through the library's run path, not here.
  std::string error;
  // The absolute path always contains a slash, so dlopen does not search even when `path` is a
  // bare file name.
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

std::uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0)
    return 0;
  // Widening before multiplying avoids overflow where long has 32 bits: 2097152 pages of 4096
  // bytes make 8 GiB.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

void release_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace korvelin::platform
