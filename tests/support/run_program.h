#pragma once
// Runs the built program the way a user's shell would, without a display, so
// the console backend answers; collects its two output streams and status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace korvelin::e2e {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// build/korvelin, or the program installed under KORVELIN_PACKAGED_PREFIX.
inline std::string program() {
  const char* prefix = std::getenv("KORVELIN_PACKAGED_PREFIX");
  if (prefix != nullptr && *prefix != '\0')
    return std::string(prefix) + "/bin/korvelin";
  return std::string(KORVELIN_BINARY_DIR) + "/korvelin";
}

// This process's environment without DISPLAY and WAYLAND_DISPLAY, so that a
// program started with it finds no display.
inline std::vector<std::string> environment_without_display() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  return env;
}

// Starts `argv` (argv[0] is the program's path) with exactly `env`, in `cwd`
// unless that is empty, reading nothing; both output streams go to files
// so that neither can fill up. Throws when the program cannot start.
inline ProgramRun run_argv(const std::vector<std::string>& argv_strings,
                           const std::vector<std::string>& env,
                           const std::filesystem::path& cwd = {}) {
  // Atomic: tests start programs from several threads at once.
  static std::atomic<int> counter{0};
  const auto base =
      std::filesystem::temp_directory_path() /
      ("korvelin-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  const std::string out_path = base.string() + ".out";
  const std::string err_path = base.string() + ".err";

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

  ProgramRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = test_support::read_file(out_path);
  run.err = test_support::read_file(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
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
