/*
 * Chooses one operation from the parsed command line and calls the function that carries it out.
 * choose_operation makes the decision without side effects, and dispatch acts on it, passing the
 * UI along with the path, program name or resource directory that the operation needs.
 */
#include "app/dispatch.h"

#include "commands/answer.h"
#include "commands/mask.h"
#include "commands/report.h"
#include "shell/context_menu.h"

namespace korvelin::app {

Operation choose_operation(const CommandLine& line) {
  const std::string action = line.action.value_or("");
  // "Absent" and "empty" are made one case here, so the document operations below are chosen only
  // with a path that has text.
  const bool has_path = line.filepath.has_value() && !line.filepath->empty();
  if (action == "install")
    return Operation::install;
  if (action == "uninstall")
    return Operation::uninstall;
  if (has_path) {
    if (action == "mask")
      return Operation::mask;
    if (action == "unmask")
      return Operation::unmask;
    if (action == "report")
      return Operation::report;
    if (action == "answer")
      return Operation::answer;
  }
  return Operation::setup_chooser;
}

// An absent path becomes "", which does no harm: the branches that use path are reached only when
// it is non-empty. answer_file stays optional, because run_answer takes its absence as the order
// to read the clipboard or standard input.
void dispatch(const CommandLine& line, ui::Ui& ui, const DispatchContext& context) {
  // The path goes on as it came: not made absolute, not normalised.
  const std::string path = line.filepath.value_or("");
  switch (choose_operation(line)) {
    case Operation::install:
      shell::install_context_menu(false, ui, context.program);
      return;
    case Operation::uninstall:
      shell::uninstall_context_menu(false, ui, context.program);
      return;
    case Operation::mask:
      commands::run_masking(path, ui, context.resource_dir);
      return;
    case Operation::unmask:
      commands::run_unmasking(path, ui);
      return;
    case Operation::report:
      commands::run_report(path, ui);
      return;
    case Operation::answer:
      commands::run_answer(path, line.answer_file, ui);
      return;
    case Operation::setup_chooser:
      shell::ask_install_uninstall(ui, context.program);
      return;
  }
}

}  // namespace korvelin::app
