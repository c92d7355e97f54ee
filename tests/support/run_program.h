#pragma once
// Runs the built program the way a user's shell would, without a display, so
// the console backend answers; collects its two output streams and status.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace korvelin::e2e {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
inline constexpr const char* kProgramFile = "korvelin.exe";
#else
inline constexpr const char* kProgramFile = "korvelin";
#endif

// build/korvelin, or the program installed under KORVELIN_PACKAGED_PREFIX.
inline std::string program() {
  const char* prefix = std::getenv("KORVELIN_PACKAGED_PREFIX");
  if (prefix != nullptr && *prefix != '\0')
    return std::string(prefix) + "/bin/" + kProgramFile;
  return std::string(KORVELIN_BINARY_DIR) + "/" + kProgramFile;
}

// This process's environment without DISPLAY and WAYLAND_DISPLAY, so that a
// program started with it finds no display.
// On Windows the console is asked for by KORVELIN_CONSOLE=1 instead.
inline std::vector<std::string> environment_without_display() {
  std::vector<std::string> env;
#ifdef _WIN32
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* e = block; e != nullptr && *e != L'\0'; e += std::wcslen(e) + 1) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, e, -1, nullptr, 0, nullptr, nullptr);
    std::string entry(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, e, -1, entry.data(), n, nullptr, nullptr);
    if (entry.rfind("KORVELIN_CONSOLE=", 0) != 0)
      env.push_back(entry);
  }
  FreeEnvironmentStringsW(block);
  env.push_back("KORVELIN_CONSOLE=1");
#else
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
#endif
  return env;
}

// The environment an end-to-end run of the program gets: no display, no
// KORVELIN_EXTRA_IDENTIFIERS of the caller's (the stage's default unless
// `replacing` sets it), and `replacing` ("NAME=value") in place of the
// variables of those names. Under a sanitizer's leak
// checker its report of the suppressions used would follow the boxes on
// standard error, so that report is turned off.
inline std::vector<std::string> console_environment(
    const std::vector<std::string>& replacing = {}) {
  std::vector<std::string> env = {"LSAN_OPTIONS=print_suppressions=0"};
  const auto is_replaced = [&replacing](const std::string& entry) {
    for (const std::string& r : replacing)
      if (entry.starts_with(r.substr(0, r.find('=') + 1)))
        return true;
    return false;
  };
  for (const std::string& entry : environment_without_display()) {
    if (entry.starts_with("KORVELIN_EXTRA_IDENTIFIERS="))
      continue;
    if (entry.starts_with("LSAN_OPTIONS=")) {
      env[0] = entry + ":print_suppressions=0";
      continue;
    }
    if (!is_replaced(entry))
      env.push_back(entry);
  }
  env.insert(env.end(), replacing.begin(), replacing.end());
  return env;
}

#ifdef _WIN32
inline std::wstring wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument quoted as CommandLineToArgvW reads it back.
inline std::wstring quoted_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

// A file handle that the started program inherits as one of its streams; an
// output file is new (a name already there is an error, never a file whose
// old bytes could be read back as this run's).
inline HANDLE inheritable_file(const std::wstring& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Wine starts its desktop process (explorer.exe /desktop) when the first
// process of a session needs a window station, and hands it that process's
// standard handles and current folder. Were that process the program under
// test, the desktop would hold the run's error file, and could write to it,
// for as long as it lives, well after the program ended; the file could not
// be removed and neither could the folder it was started in. So the test
// process opens the desktop itself before each start: while it is attached,
// the desktop stays up and the program never starts it. On Windows the
// desktop is always there and this changes nothing.
inline void hold_the_desktop() {
  GetDesktopWindow();
}
#endif

// Starts `argv` (argv[0] is the program's path) with exactly `env`, in `cwd`
// unless that is empty, reading nothing; both output streams go to files
// so that neither can fill up. Throws when the program cannot start.
inline ProgramRun run_argv(const std::vector<std::string>& argv_strings,
                           const std::vector<std::string>& env,
                           const std::filesystem::path& cwd = {}) {
  // Atomic: tests start programs from several threads at once.
  static std::atomic<int> counter{0};
  std::string name = "korvelin-e2e-" + std::to_string(test_support::process_id()) + "-" +
                     std::to_string(counter++);
#ifdef _WIN32
  // Wine hands out the ids of ended processes again within one test run, and
  // a file of an earlier run may still be there: the tick count tells this
  // run's files from theirs.
  name += "-" + std::to_string(GetTickCount64());
  hold_the_desktop();
#endif
  const auto base = std::filesystem::temp_directory_path() / name;
  const std::string out_path = base.string() + ".out";
  const std::string err_path = base.string() + ".err";
#ifdef _WIN32
  std::wstring command_line;
  for (const auto& a : argv_strings)
    command_line += (command_line.empty() ? L"" : L" ") + quoted_argument(wide(a));
  std::wstring block;
  for (const auto& e : env)
    block += wide(e) + L'\0';
  block += L'\0';
  HANDLE in = inheritable_file(L"NUL", false);
  HANDLE out = inheritable_file(wide(out_path), true);
  HANDLE err = inheritable_file(wide(err_path), true);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    for (HANDLE h : {in, out, err})
      if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    throw std::runtime_error("cannot open the streams for " + argv_strings[0] + " at " + out_path);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring folder = cwd.empty() ? std::wstring() : cwd.wstring();
  // Under load Wine now and then loses a new process in its own start-up,
  // before any of the program's code has run; CreateProcessW then fails with
  // ERROR_INTERNAL_ERROR. Nothing was done, so that one failure is tried
  // again; every other one is the test's.
  BOOL started = FALSE;
  DWORD start_error = ERROR_INTERNAL_ERROR;
  for (int attempt = 0; attempt < 5 && !started && start_error == ERROR_INTERNAL_ERROR; ++attempt) {
    started = CreateProcessW(wide(argv_strings[0]).c_str(), command_line.data(), nullptr, nullptr,
                             TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                             folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    start_error = started ? ERROR_SUCCESS : GetLastError();
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started)
    throw std::runtime_error("cannot start " + argv_strings[0] + ": error " +
                             std::to_string(start_error));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const int status = static_cast<int>(code);
#else
  std::vector<std::string> env_strings = env;
  std::vector<char*> envp;
  for (auto& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_copy = argv_strings;
  std::vector<char*> argv;
  for (auto& s : argv_copy)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty())
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error("cannot start " + argv_copy[0] + ": " + std::strerror(rc));
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
#endif

  ProgramRun run;
  run.status = status;
  run.out = test_support::read_file(out_path);
  run.err = test_support::read_file(err_path);
  // Wine may let go of the program's handles a moment after it ended.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code out_ec, err_ec;
    std::filesystem::remove(out_path, out_ec);
    std::filesystem::remove(err_path, err_ec);
    if (!out_ec && !err_ec)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return run;
}

// `extra_env` entries ("NAME=value") are added after DISPLAY and
// WAYLAND_DISPLAY were taken out.
inline ProgramRun run_program(const std::vector<std::string>& args,
                              const std::vector<std::string>& extra_env = {}) {
  std::vector<std::string> env = environment_without_display();
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  std::vector<std::string> argv = {program()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_argv(argv, env);
}

}  // namespace korvelin::e2e
