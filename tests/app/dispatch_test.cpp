#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvelin::app {
namespace {

struct Row {
  std::optional<std::string> action;
  std::optional<std::string> filepath;
  Operation expected;
};

TEST(Dispatch, TakesTheFirstMatchingRow) {
  const std::vector<Row> rows = {
      {"install", std::nullopt, Operation::install},
      {"install", "", Operation::install},
      {"install", "/x/rapor.pdf", Operation::install},
      {"uninstall", std::nullopt, Operation::uninstall},
      {"uninstall", "rapor.pdf", Operation::uninstall},
      {"mask", "rapor.pdf", Operation::mask},
      {"unmask", "rapor_masked.pdf", Operation::unmask},
      {"report", "rapor.pdf", Operation::report},
      {"report", " ", Operation::report},  // only an empty path is missing
      {std::nullopt, std::nullopt, Operation::setup_chooser},
      {"mask", std::nullopt, Operation::setup_chooser},
      {"mask", "", Operation::setup_chooser},
      {"unmask", "", Operation::setup_chooser},
      {"report", std::nullopt, Operation::setup_chooser},
      {"report", "", Operation::setup_chooser},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.action.value_or("<none>") + " / " + row.filepath.value_or("<none>"));
    EXPECT_EQ(choose_operation({row.action, row.filepath}), row.expected);
  }
}

class RecordingUi final : public ui::Ui {
 public:
  void show_box(ui::BoxKind kind, const std::string& title, const std::string& text) override {
    boxes.push_back({kind, title, text});
  }
  std::unique_ptr<ui::ProgressWindow> show_progress_window(const std::string&,
                                                           const std::string&) override {
    return nullptr;
  }
  void run_setup_chooser(const ui::SetupChooserTexts&, const std::function<void()>&,
                         const std::function<void()>&) override {}

  struct Box {
    ui::BoxKind kind;
    std::string title;
    std::string text;
  };
  std::vector<Box> boxes;
};

TEST(Dispatch, ReportRowReachesThePrivacyReport) {
  RecordingUi ui;
  dispatch({"report", "/nonexistent-korvelin-dir/rapor_masked.pdf"}, ui, {"korvelin", "."});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, ui::BoxKind::warning);
  EXPECT_EQ(ui.boxes[0].title, "Gizlilik Raporu");
  EXPECT_NE(ui.boxes[0].text.find("(rapor_metadata.json)"), std::string::npos);
}

}  // namespace
}  // namespace korvelin::app
