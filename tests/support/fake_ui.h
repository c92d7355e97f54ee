#pragma once
// The one stand-in for platform/ui.h in the tests. It records what the user
// would see, in order: every box as "info|TITLE|TEXT" (or warning, error)
// and as a Box value, a progress window as "open|TITLE|MESSAGE" when it opens
// and "close" when it closes, a new message as "message|MESSAGE", and the texts of every setup
// chooser, which then runs the choice the test made. Boxes of one kind can be made to fail.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/ui.h"

namespace korvelin::test_support {

struct Box {
  ui::BoxKind kind;
  std::string title;
  std::string text;
  friend bool operator==(const Box&, const Box&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "box(" << static_cast<int>(box.kind) << ", " << box.title << ", " << box.text
             << ")";
}

class FakeUi final : public ui::Ui {
 public:
  enum class Choice { close, install, uninstall };

  // With `progress_expected` false, a progress window fails the test.
  explicit FakeUi(bool progress_expected = true) : progress_expected_(progress_expected) {}

  std::vector<std::string> events;
  std::vector<Box> boxes;
  std::vector<ui::SetupChooserTexts> choosers;
  int keep_alive_calls = 0;

  Choice choice = Choice::close;            // what the user picks in the chooser
  std::optional<ui::BoxKind> failing_kind;  // boxes of this kind cannot be shown
  ui::Clipboard* board = nullptr;           // the desktop's clipboard; none by default
  // Called with every new message of the progress window, on the thread
  // that sets it, after it is recorded.
  std::function<void(const std::string&)> on_message;

  void show_box(ui::BoxKind kind, const std::string& title, const std::string& text) override {
    if (failing_kind && *failing_kind == kind)
      throw Error(ErrorKind::os_error, "cannot show the box");
    const char* name = kind == ui::BoxKind::info      ? "info"
                       : kind == ui::BoxKind::warning ? "warning"
                                                      : "error";
    events.push_back(std::string(name) + "|" + title + "|" + text);
    boxes.push_back({kind, title, text});
  }
  std::unique_ptr<ui::ProgressWindow> show_progress_window(const std::string& title,
                                                           const std::string& message) override {
    if (!progress_expected_)
      ADD_FAILURE() << "unexpected progress window: " << title;
    events.push_back("open|" + title + "|" + message);
    return std::make_unique<Window>(*this);
  }
  ui::Clipboard* clipboard() override { return board; }
  void run_setup_chooser(const ui::SetupChooserTexts& texts,
                         const std::function<void()>& on_install,
                         const std::function<void()>& on_uninstall) override {
    choosers.push_back(texts);
    if (choice == Choice::install)
      on_install();
    if (choice == Choice::uninstall)
      on_uninstall();
  }

 private:
  bool progress_expected_;

  class Window final : public ui::ProgressWindow {
   public:
    explicit Window(FakeUi& owner) : owner_(owner) {}
    ~Window() override { owner_.events.push_back("close"); }
    void keep_alive() override { ++owner_.keep_alive_calls; }
    void set_message(const std::string& message) override {
      owner_.events.push_back("message|" + message);
      if (owner_.on_message)
        owner_.on_message(message);
    }

   private:
    FakeUi& owner_;
  };
};

}  // namespace korvelin::test_support
