#pragma once
// Runs a Python oracle script of the test tree and returns what it printed.
#include <cstdio>
#include <stdexcept>
#include <string>

namespace korvelin::testing {

inline std::string run_python(const std::string& script, const std::string& args = "") {
  const std::string command =
      "python3 '" + std::string(KORVELIN_SOURCE_DIR) + "/" + script + "' " + args;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("cannot start " + command);
  std::string out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0)
    throw std::runtime_error(command + " failed with status " + std::to_string(status));
  return out;
}

}  // namespace korvelin::testing
