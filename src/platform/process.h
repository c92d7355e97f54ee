#pragma once
// Process-level services that start-up and the commands need from the OS:
// environment variables, the search path for libraries loaded at run time,
// the program file's own location, the cores the process may use and the
// memory its allocator holds.
#include <filesystem>
#include <string>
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

// Loads a shared library by file name (e.g. "libonnxruntime.so.1"): first from
// each added directory, then through the system's default search. Returns the
// dlopen handle, or nullptr with the loader's message in `error`.
void* open_library(const std::string& file_name, std::string& error);

// Absolute path of the running program file. `argv0` is the fallback when the
// OS cannot say (made absolute against the current directory).
std::filesystem::path program_path(const std::string& argv0);

// The cores this process may run on: the affinity mask where the system
// has one (a process pinned to two cores of a larger machine), otherwise
// the machine's. At least 1.
unsigned usable_cores();

// Hands the memory that freed allocations left in the allocator's pools back
// to the system. glibc keeps what other threads freed in their own arenas,
// out of reach of this thread's allocations; elsewhere this does nothing.
void release_free_memory();

}  // namespace korvelin::platform
