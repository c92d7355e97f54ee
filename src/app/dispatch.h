#pragma once
// Hands a parsed command line to exactly one operation.
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "platform/ui.h"

namespace korvelin::app {

enum class Operation { install, uninstall, mask, unmask, report, answer, setup_chooser };

// The first matching row: install / uninstall whatever the path; mask,
// unmask, report, answer with a non-empty path; everything else (no action, or a
// document action with an absent or empty path) opens the setup chooser.
Operation choose_operation(const CommandLine& line);

struct DispatchContext {
  std::string program;  // argv[0] as the process received it
  std::filesystem::path resource_dir;
};

// Runs the chosen operation; it reports its own outcome and returns.
void dispatch(const CommandLine& line, ui::Ui& ui, const DispatchContext& context);

}  // namespace korvelin::app
