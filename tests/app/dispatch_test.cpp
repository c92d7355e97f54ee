/*
 * Checks the way from a parsed command line to the work it starts. The table tests
 * choose_operation alone, which needs no UI; the other tests call dispatch with a FakeUi and tell
 * the command reached by the box or chooser recorded. Their paths lie in a folder that does not
 * exist, so a command stops at its first check. Install, uninstall and answer are covered by the
 * table only.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_ui.h"

namespace korvelin::app {
namespace {

struct Row {
  std::optional<std::string> action;
  std::optional<std::string> filepath;
  Operation expected;
};

// Install and uninstall ignore the path, even an empty one. The document actions need one that is
// present and not empty, otherwise the setup chooser takes over; a single blank is enough to count
// as a path.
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
      {"answer", "rapor.pdf", Operation::answer},
      {"answer", "", Operation::setup_chooser},
      {"answer", std::nullopt, Operation::setup_chooser},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.action.value_or("<none>") + " / " + row.filepath.value_or("<none>"));
    EXPECT_EQ(choose_operation({row.action, row.filepath}), row.expected);
  }
}

// The expected name shows that the "_masked" ending is dropped before the metadata name is formed:
// rapor_masked.pdf leads to rapor_metadata.json.
TEST(Dispatch, ReportRowReachesThePrivacyReport) {
  test_support::FakeUi ui;
  dispatch({"report", "/nonexistent-korvelin-dir/rapor_masked.pdf"}, ui, {"korvelin", "."});
  // Must be an ASSERT, since indexing an empty vector on the next line would be undefined
  // behaviour.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, ui::BoxKind::warning);
  EXPECT_EQ(ui.boxes[0].title, "Gizlilik Raporu");
  EXPECT_NE(ui.boxes[0].text.find("(rapor_metadata.json)"), std::string::npos);
}

// The document rows reach their own command (seen by the check each makes
// before any work); the rest opens the setup chooser and runs nothing.
TEST(Dispatch, DocumentRowsReachTheirCommandAndTheRestTheChooser) {
  const std::string missing = "/nonexistent-korvelin-dir/rapor.pdf";
  {
    test_support::FakeUi ui;
    dispatch({"mask", missing}, ui, {"korvelin", "."});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, ui::BoxKind::error);
    EXPECT_EQ(ui.boxes[0].title, "Hata");
    // Mask quotes the path just as it was given, folder included; the unmask box below names only
    // the JSON file it looked for.
    EXPECT_EQ(ui.boxes[0].text, "'" + missing + "' bulunamadı!");
    EXPECT_TRUE(ui.choosers.empty());
  }
  {
    test_support::FakeUi ui;
    dispatch({"unmask", missing}, ui, {"korvelin", "."});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, ui::BoxKind::warning);
    EXPECT_EQ(ui.boxes[0].title, "Hata");
    EXPECT_EQ(ui.boxes[0].text,
              "Geri yükleme işlemi için JSON dosyası bulunamadı!\n(rapor_metadata.json)");
    EXPECT_TRUE(ui.choosers.empty());
  }
  // One line without an action, and each document action with its path either empty or absent.
  const CommandLine to_chooser[] = {
      {std::nullopt, std::nullopt}, {"mask", ""}, {"unmask", std::nullopt}, {"report", ""}};
  for (const auto& line : to_chooser) {
    // A fresh recorder for each line, so the count of one chooser is not carried over from the
    // line before.
    test_support::FakeUi ui;
    dispatch(line, ui, {"korvelin", "."});
    ASSERT_EQ(ui.choosers.size(), 1u);
    EXPECT_EQ(ui.choosers[0].title, "Korvelin Kurulumu");
    EXPECT_TRUE(ui.boxes.empty());
  }
}

}  // namespace
}  // namespace korvelin::app
