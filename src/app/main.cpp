// Process entry: prepares the environment, creates the UI (with its hidden
// main window), reads the command line and runs one operation.
//
// Exit status: 0 after any operation, whatever its outcome (operations report
// their own failures); 2 for a rejected command line; 1 only when something
// fails that no operation handles (for example the UI cannot be set up), after
// a line on standard error says what.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace {

int run(int argc, char** argv) {
  using namespace korvelin;
  const std::string argv0 = argc > 0 && argv[0] != nullptr ? argv[0] : "korvelin";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

  // Before any library that reads them is loaded.
  platform::set_env("KMP_DUPLICATE_LIB_OK", "TRUE");
  const app::Layout layout = app::detect_layout(platform::program_path(argv0));
  if (layout.packaged) {
    (void)platform::add_library_search_dir(layout.resource_dir);  // a failure is ignored
  }

  ui::UiOptions options;
  options.icon = app::find_icon(layout);
  const auto user_interface = ui::make_ui(options);
  platform::set_env("HF_HUB_OFFLINE", "1");

  const std::string prog = app::program_display_name(argv0);
  const app::ParseResult parsed = app::parse_command_line(args, prog);
  switch (parsed.kind) {
    case app::ParseResult::Kind::help:
      std::cout << app::help_text(prog) << std::flush;
      return 0;
    case app::ParseResult::Kind::rejected:
      std::cerr << app::usage_text(prog) << parsed.error << std::endl;
      return 2;
    case app::ParseResult::Kind::run:
      break;
  }

  app::dispatch(parsed.line, *user_interface, {argv0, layout.resource_dir});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "korvelin: beklenmeyen hata: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "korvelin: beklenmeyen hata" << std::endl;
  }
  return 1;
}
