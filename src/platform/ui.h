#pragma once
// How every command talks to the user. Backends: GTK 3 on a Linux desktop,
// console without a display (boxes on standard error), Win32 on Windows.
// No toolkit type appears here.
//
// Console format (standard error; standard output stays the commands' own):
//   a box:              "== info: TITLE" (or warning / error), the text as it is,
//                       then a line "=="
//   a progress window:  ".. TITLE" when it opens
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvelin::ui {

class Clipboard;  // platform/clipboard.h

enum class BoxKind { info, warning, error };

// Owned by the caller; destroying it closes the window, on every path.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Lets the toolkit handle pending events so the window does not go
  // "not responding" during long work; it still shows only title and message.
  virtual void keep_alive() = 0;
  // Shows `message` in place of the one it opened with (which page of a
  // long job is being worked on), and handles pending events as keep_alive
  // does. The console shows only the title and ignores it.
  virtual void set_message(const std::string& message) = 0;
};

// The texts of the setup chooser dialog.
struct SetupChooserTexts {
  std::string title;
  std::string label;
  std::string install_button;
  std::string uninstall_button;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Modal, one OK button; returns when dismissed. Texts are UTF-8.
  virtual void show_box(BoxKind kind, const std::string& title, const std::string& text) = 0;
  void info(const std::string& title, const std::string& text) {
    show_box(BoxKind::info, title, text);
  }
  void warning(const std::string& title, const std::string& text) {
    show_box(BoxKind::warning, title, text);
  }
  void error(const std::string& title, const std::string& text) {
    show_box(BoxKind::error, title, text);
  }

  // Opens the progress window and returns once it is fully drawn.
  virtual std::unique_ptr<ProgressWindow> show_progress_window(const std::string& title,
                                                               const std::string& message) = 0;

  // Shows the setup chooser and waits. A button press destroys the dialog,
  // then runs its action; the call returns after that action. Closing the
  // dialog runs nothing.
  virtual void run_setup_chooser(const SetupChooserTexts& texts,
                                 const std::function<void()>& on_install,
                                 const std::function<void()>& on_uninstall) = 0;

  // The desktop's clipboard, owned by the UI; none on the console.
  virtual Clipboard* clipboard() { return nullptr; }
};

struct UiOptions {
  // The program icon, when one was found; applying it never fails visibly.
  std::optional<std::filesystem::path> icon;
};

// GTK when a display can be opened, otherwise the console backend; on
// Windows the native windows, or the console when KORVELIN_CONSOLE is 1.
std::unique_ptr<Ui> make_ui(const UiOptions& options);
std::unique_ptr<Ui> make_console_ui();

}  // namespace korvelin::ui
