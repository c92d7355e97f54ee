// The console backend: used where no display can be opened. Every box and
// progress window becomes a few fixed lines on standard error, so scripts and
// tests can read them while standard output stays the commands' own.
#include <iostream>

#include "platform/ui.h"

namespace korvelin::ui {

namespace {

const char* kind_name(BoxKind kind) {
  switch (kind) {
    case BoxKind::info:
      return "info";
    case BoxKind::warning:
      return "warning";
    case BoxKind::error:
      return "error";
  }
  return "info";
}

class ConsoleProgressWindow final : public ProgressWindow {
 public:
  void keep_alive() override {}
  void set_message(const std::string&) override {}
};

class ConsoleUi final : public Ui {
 public:
  void show_box(BoxKind kind, const std::string& title, const std::string& text) override {
    std::cerr << "== " << kind_name(kind) << ": " << title << '\n' << text << "\n==" << std::endl;
  }

  std::unique_ptr<ProgressWindow> show_progress_window(const std::string& title,
                                                       const std::string&) override {
    std::cerr << ".. " << title << std::endl;
    return std::make_unique<ConsoleProgressWindow>();
  }

  // Nothing to click on a console: say which commands do the same job.
  void run_setup_chooser(const SetupChooserTexts& texts, const std::function<void()>&,
                         const std::function<void()>&) override {
    std::cerr << "== setup: " << texts.title << '\n'
              << texts.label << '\n'
              << "  korvelin install    " << texts.install_button << '\n'
              << "  korvelin uninstall  " << texts.uninstall_button << "\n==" << std::endl;
  }
};

}  // namespace

std::unique_ptr<Ui> make_console_ui() {
  return std::make_unique<ConsoleUi>();
}

}  // namespace korvelin::ui
