#pragma once
// Process-level services that start-up and the commands need from the OS:
// environment variables, the search path for libraries loaded at run time,
// the program file's own location, the cores the process may use and the
// memory its allocator holds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelin::platform {

// Sets (or replaces) a variable in this process's environment, so that every
// library loaded afterwards sees it. Returns false when the OS refuses.
bool set_env(const std::string& name, const std::string& value);

// Adds `dir` to the directories searched by open_library, ahead of the
// system's default search. The dynamic loader reads LD_LIBRARY_PATH only when
// a process starts, so the directory is also put in front of that variable
// for child processes. Returns false (and changes nothing) for a path that is
// not a directory; start-up ignores the result.
bool add_library_search_dir(const std::filesystem::path& dir);

// The directories added so far, in search order.
std::vector<std::filesystem::path> library_search_dirs();

// A shared library loaded at run time. It is unloaded with the object,
// unless keep() has made it the process's for good.
class Library {
 public:
  Library() = default;
  explicit Library(void* handle) : handle_(handle) {}
  ~Library();
  Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  // The address of an exported symbol, or nullptr.
  void* symbol(const char* name) const;
  // Leaves the library loaded until the process ends.
  void keep() { handle_ = nullptr; }

 private:
  void* handle_ = nullptr;
};

// Loads a shared library by file name (e.g. "libonnxruntime.so.1"): first from
// each added directory, then through the system's default search. Returns an
// empty Library with the loader's message in `error` when none loads.
Library open_library(const std::string& file_name, std::string& error);

// Loads exactly the file at `path`: a path is never searched for, so the
// system never supplies some other library of that name. What the library
// needs is looked for in its own folder first. Throws
// korvelin::Error(ErrorKind::os_error, the loader's message).
Library open_library_file(const std::filesystem::path& path);

// Absolute path of the running program file. `argv0` is the fallback when the
// OS cannot say (made absolute against the current directory).
std::filesystem::path program_path(const std::string& argv0);

// The cores this process may keep busy at once: the processors its affinity
// mask allows (a process started with taskset, or confined by a cpuset),
// lowered to its cgroup's CPU quota where one is set (a container or a
// systemd scope with CPUQuota=), rounded up; at least 1.
unsigned usable_cores();

// The machine's physical memory in bytes; 0 when the system cannot say.
std::uint64_t physical_memory();

// The CPU quota, in cores, that the cgroups of a process impose, read from a
// cgroup file system mounted at `cgroup_root` (/sys/fs/cgroup) with the
// process's membership `proc_cgroup` (the text of /proc/self/cgroup): the
// smallest quota of its own cgroup and every ancestor, in cgroup v2
// (cpu.max) or v1 (cpu.cfs_quota_us / cpu.cfs_period_us) layout. Nothing
// when no quota is set or the files cannot be read.
std::optional<double> cgroup_cpu_quota(const std::filesystem::path& cgroup_root,
                                       std::string_view proc_cgroup);

// Hands the memory that freed allocations left in the allocator's pools back
// to the system. glibc keeps what other threads freed in their own arenas,
// out of reach of this thread's allocations; elsewhere this does nothing.
void release_free_memory();

}  // namespace korvelin::platform
