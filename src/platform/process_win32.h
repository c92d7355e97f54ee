#pragma once
// Windows-only process service beside platform/process.h.
#include <string>

namespace korvelin::platform {

// Runs `command_line` through the command shell (cmd.exe /c) and waits for
// it. Returns the command's exit status; throws korvelin::Error when the
// shell cannot be started at all. The caller builds the line from fixed
// text only.
int run_shell_command(const std::string& command_line);

}  // namespace korvelin::platform
