// Process entry: prepares the environment, creates the UI (with its hidden
// main window), reads the command line and runs one operation.
//
// Exit status: 0 after any operation, whatever its outcome (operations report
// their own failures); 2 for a rejected command line; 1 only when something
// fails that no operation handles (for example the UI cannot be set up), after
// a line on standard error says what.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "platform/process.h"
#include "platform/ui.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// Explorer passes paths with Turkish letters; the narrow argv holds them in the
// ANSI code page, which may not have them. Take the UTF-16 command line.
std::vector<std::string> command_line_arguments(int, char**) {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return out;
  for (int i = 0; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1)
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), n, nullptr, nullptr);
    out.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return out;
}

// The program is a GUI program, so that Explorer's menu entries open no
// console window. Started from a console without redirection it has no
// standard streams: it then writes to the console it was started from, so
// `korvelin install` still prints its line there. Both streams carry the
// same bytes as on Linux (no CRLF), whatever reads them.
void prepare_standard_streams() {
  const auto valid = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
  };
  const bool has_out = valid(STD_OUTPUT_HANDLE);
  const bool has_err = valid(STD_ERROR_HANDLE);
  if ((!has_out || !has_err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!has_out)
      (void)std::freopen("CONOUT$", "w", stdout);
    if (!has_err)
      (void)std::freopen("CONOUT$", "w", stderr);
  }
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
}
#else
void prepare_standard_streams() {}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
#endif

int run(int argc, char** argv) {
  using namespace korvelin;
  const std::vector<std::string> all = command_line_arguments(argc, argv);
  const std::string argv0 = !all.empty() ? all.front() : "korvelin";
  const std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());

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
  prepare_standard_streams();
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "korvelin: beklenmeyen hata: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "korvelin: beklenmeyen hata" << std::endl;
  }
  return 1;
}
