/*
 * Checks how the context menu keys are installed and removed, how the outcome is reported and
 * which program path is registered. In the Fixture tests a recorder stands between the tested
 * functions and a file store, and the operations run inside captured(). The outcome is then read
 * from standard output, the boxes in FakeUi, the recorded rows and the rows in the file. The
 * SystemTarget tests leave the target out, so the environment decides where things are stored.
 */
#include "shell/context_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/env_guard.h"
#include "support/fake_ui.h"
#include "support/shell_fakes.h"

namespace korvelin::shell {
namespace {

using test_support::Box;
using test_support::EnvGuard;
using test_support::expected_layout;
using test_support::FakeUi;
using test_support::RecordingRegistry;
using test_support::Row;
using test_support::rows_in_file;
using test_support::TempDir;
namespace fs = std::filesystem;

const std::string K = test_support::kMenuKey;

// Rows that follow the normal layout when an uninstaller is found. The icon takes the bare path;
// the command takes it in quotes, so a path with spaces stays one argument.
std::vector<Row> cmd4_rows(const std::string& uninstaller) {
  return {
      {K + "\\shell\\cmd4", "", "Programı kaldır"},
      {K + "\\shell\\cmd4", "Icon", uninstaller},
      {K + "\\shell\\cmd4\\command", "", "\"" + uninstaller + "\""},
  };
}

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// One store in a temporary folder, seen through the recorder.
struct Fixture {
  // The order of the members matters: file, store, registry and target are each built from a
  // member above them, and destruction runs the other way, so the store is gone before dir is
  // destroyed.
  TempDir dir;
  fs::path file = dir.path() / "registry.reg";
  std::unique_ptr<platform::Registry> store = platform::make_file_registry(file);
  RecordingRegistry registry{*store};
  Target target{registry, std::nullopt};
  FakeUi ui{false};  // installation opens no progress window

  std::string program(const std::string& relative = "Program Files/Korvelin App/korvelin.exe") {
    auto path = dir.path() / relative;
    touch(path);
    // As it is registered: with the system's own separators.
    return path.make_preferred().string();
  }
};

// Calls must not nest, since GoogleTest allows one standard output capturer at a time. Tests that
// drop the result use it to keep the messages out of the test log.
std::string captured(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  run();
  return ::testing::internal::GetCapturedStdout();
}

TEST(InstallContextMenu, WritesTheLayoutInOrderAndSaysSoOnOneAsciiLine) {
  Fixture f;
  const auto program = f.program();  // spaces in folder and file names
  const auto out = captured([&] { install_context_menu(false, f.ui, program, f.target); });
  EXPECT_EQ(out, "Kurulum Basarili: Registry kayitlari olusturuldu.\n");
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(f.registry.rows, expected_layout(program));
  EXPECT_EQ(rows_in_file(f.file), expected_layout(program));
}

TEST(InstallContextMenu, WithWindowsShowsTheInformationBoxOnly) {
  Fixture f;
  const auto out = captured([&] { install_context_menu(true, f.ui, f.program(), f.target); });
  EXPECT_EQ(out, "");
  EXPECT_THAT(f.ui.boxes,
              ::testing::ElementsAre(Box{ui::BoxKind::info, "Kurulum Başarılı",
                                         "Korvelin menüsü PDF dosyaları için başarıyla eklendi!\n"
                                         "Artık bir PDF dosyasına sağ tıklayabilirsiniz."}));
}

TEST(InstallContextMenu, SecondInstallationLeavesOneSetWithItsValues) {
  Fixture f;
  // Both runs write the same keys, so the second replaces the first program's values; a leftover
  // row would make the file differ from the layout.
  captured([&] { install_context_menu(false, f.ui, f.program("old/korvelin"), f.target); });
  const auto program = f.program("new place/korvelin");
  captured([&] { install_context_menu(false, f.ui, program, f.target); });
  EXPECT_EQ(rows_in_file(f.file), expected_layout(program));
}

TEST(InstallContextMenu, UninstallerEntryOnlyWhenOneLiesBesideTheProgram) {
  Fixture f;
  const auto with = f.program("a/korvelin.exe");
  const auto uninstaller = (f.dir.path() / "a" / "unins000.exe").string();
  touch(uninstaller);
  captured([&] { install_context_menu(false, f.ui, with, f.target); });
  auto layout = expected_layout(with);
  for (const auto& row : cmd4_rows(uninstaller))
    layout.push_back(row);
  EXPECT_EQ(f.registry.rows, layout);
  EXPECT_EQ(rows_in_file(f.file), layout);

  // Installing from a folder without it writes no cmd4, and deletes none:
  // the earlier one stays.
  const auto without = f.program("b/korvelin.exe");
  // Empties the record but not the store, so the next comparison sees the second run's writes
  // alone.
  f.registry.rows.clear();
  captured([&] { install_context_menu(false, f.ui, without, f.target); });
  EXPECT_EQ(f.registry.rows, expected_layout(without));
  auto stale = expected_layout(without);
  for (const auto& row : cmd4_rows(uninstaller))
    stale.push_back(row);
  EXPECT_EQ(rows_in_file(f.file), stale);
}

TEST(InstallContextMenu, FailureMidwayKeepsWhatWasWrittenAndReportsIt) {
  for (bool show_gui : {false, true}) {
    Fixture f;
    const auto program = f.program();
    // The fifth write fails, so the first four rows stay in the file: begin() + 4 is the exclusive
    // end of that range. Nothing is rolled back.
    f.registry.fail_at = 5;
    const auto out = captured([&] { install_context_menu(show_gui, f.ui, program, f.target); });
    const auto layout = expected_layout(program);
    EXPECT_EQ(rows_in_file(f.file), std::vector<Row>(layout.begin(), layout.begin() + 4));
    // With windows the box holds the full sentence and standard output just the bare description;
    // without them one ASCII line carries both.
    if (show_gui) {
      EXPECT_EQ(out, "Access is denied\n");
      EXPECT_THAT(f.ui.boxes,
                  ::testing::ElementsAre(Box{ui::BoxKind::error, "Hata",
                                             "Kurulum sırasında hata oluştu: Access is denied"}));
    } else {
      EXPECT_EQ(out, "Hata: Kurulum sirasinda hata olustu: Access is denied\n");
      EXPECT_TRUE(f.ui.boxes.empty());
    }
  }
}

TEST(InstallContextMenu, ASuccessBoxThatCannotBeShownIsReportedAsTheFailure) {
  Fixture f;
  // The box throws before it is recorded, so the list holds the error box alone. The exception
  // must be turned into the ordinary failure report rather than reach the caller.
  f.ui.failing_kind = ui::BoxKind::info;
  std::string out;
  EXPECT_NO_THROW(out = captured([&] { install_context_menu(true, f.ui, f.program(), f.target); }));
  EXPECT_EQ(out, "cannot show the box\n");
  EXPECT_THAT(f.ui.boxes,
              ::testing::ElementsAre(Box{ui::BoxKind::error, "Hata",
                                         "Kurulum sırasında hata oluştu: cannot show the box"}));
}

TEST(InstallContextMenu, DamagedStoreIsAFailureAndStaysUntouched) {
  // The registry object exists before the file is damaged, so the damage is met when the
  // installation uses the store, not when the store is made. The 1 in the expected message is the
  // line of the file.
  Fixture f;
  { std::ofstream(f.file) << "not a registry file\n"; }
  const auto out = captured([&] { install_context_menu(false, f.ui, f.program(), f.target); });
  EXPECT_THAT(out, ::testing::StartsWith("Hata: Kurulum sirasinda hata olustu: " + f.file.string() +
                                         ":1: damaged registry file"));
  std::ifstream in(f.file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "not a registry file");
}

class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~WorkingDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(RegisteredProgramPath, MadeAbsoluteAgainstTheCurrentDirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names its program by its module path, never by PATH";
#endif
  TempDir dir;
  touch(dir.path() / "bin" / "korvelin");
  touch(dir.path() / "elsewhere" / "tool");
  // Declared after dir, so the process leaves the folder before dir is destroyed.
  WorkingDirectory cwd(dir.path() / "bin");
  // Expected paths are built from what the system reports, since symbolic links in the temporary
  // path may be resolved there.
  const auto here = fs::current_path();
  EXPECT_EQ(registered_program_path("./korvelin"), here / "korvelin");
  // Paths compare element by element, so this passes only if the .. has been folded away:
  // here/../bin/korvelin would not be equal.
  EXPECT_EQ(registered_program_path("../bin/korvelin"), here / "korvelin");
  EXPECT_EQ(registered_program_path("korvelin"), here / "korvelin");
  EXPECT_EQ(registered_program_path("/abs/olute"), fs::path("/abs/olute"));

  // A bare name that is not in the current folder ran from PATH.
  const char* old_path = ::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // The search has to get past a folder that does not exist. A name found in no folder falls back
  // to the current directory, as "missing" shows.
  test_support::set_env("PATH", ("/nonexistent:" + (dir.path() / "elsewhere").string()).c_str());
  EXPECT_EQ(registered_program_path("tool"), dir.path() / "elsewhere" / "tool");
  EXPECT_EQ(registered_program_path("missing"), here / "missing");
  test_support::set_env("PATH", saved.c_str());
}

TEST(UninstallContextMenu, RemovesTheKeyAndReportsSuccessInBothModes) {
  for (bool show_gui : {false, true}) {
    Fixture f;
    captured([&] { install_context_menu(false, f.ui, f.program(), f.target); });
    // An unrelated key shows that the deletion is limited to the menu key. The program argument
    // below names no real file, since removal does not depend on it.
    f.registry.set_string("Software\\Other", "", "kept");
    const auto out = captured([&] { uninstall_context_menu(show_gui, f.ui, "ignored", f.target); });
    EXPECT_FALSE(f.registry.key_exists(K));
    EXPECT_EQ(rows_in_file(f.file), (std::vector<Row>{{"Software\\Other", "", "kept"}}));
    if (show_gui) {
      EXPECT_EQ(out, "");
      EXPECT_THAT(f.ui.boxes,
                  ::testing::ElementsAre(Box{ui::BoxKind::info, "Kaldırıldı",
                                             "Korvelin sağ tık menüsü başarıyla silindi."}));
    } else {
      EXPECT_EQ(out, "Kaldirildi: Registry kayitlari silindi.\n");
      EXPECT_TRUE(f.ui.boxes.empty());
    }
  }
}

TEST(UninstallContextMenu, NothingInstalledIsStillSuccess) {
  Fixture f;
  const auto out = captured([&] { uninstall_context_menu(false, f.ui, "korvelin", f.target); });
  EXPECT_EQ(out, "Kaldirildi: Registry kayitlari silindi.\n");
  // The deletion is still tried once; an absent key counts as removed.
  EXPECT_EQ(f.registry.deletes, 1);
}

TEST(UninstallContextMenu, KeyLeftInPlaceIsReportedAsFailure) {
  for (bool show_gui : {false, true}) {
    Fixture f;
    captured([&] { install_context_menu(false, f.ui, f.program(), f.target); });
    // The key survives its deletion, so reporting success merely because the delete call returned
    // would fail here.
    f.registry.keep_on_delete = true;
    const auto out =
        captured([&] { uninstall_context_menu(show_gui, f.ui, "korvelin", f.target); });
    const std::string description = "the key HKEY_CURRENT_USER\\" + K + " is still there";
    if (show_gui) {
      EXPECT_EQ(out, description + "\n");
      EXPECT_THAT(f.ui.boxes,
                  ::testing::ElementsAre(Box{ui::BoxKind::error, "Hata",
                                             "Kaldırma sırasında hata oluştu: " + description}));
    } else {
      EXPECT_EQ(out, "Hata: Kaldirma sirasinda hata olustu: " + description + "\n");
    }
  }
}

TEST(SetupChooser, OffersBothOperationsWithWindows) {
  Fixture f;
  // One fixture serves three choices, and its boxes pile up: closing leaves none, uninstalling
  // adds boxes[0], installing adds boxes[1]. Both operations run in window mode, which is why
  // their results are boxes.
  f.ui.choice = FakeUi::Choice::close;
  EXPECT_EQ(captured([&] { ask_install_uninstall(f.ui, f.program(), f.target); }), "");
  ASSERT_EQ(f.ui.choosers.size(), 1u);
  EXPECT_EQ(f.ui.choosers[0].title, "Korvelin Kurulumu");
  EXPECT_EQ(f.ui.choosers[0].label, "Lütfen yapmak istediğiniz işlemi seçin:");
  EXPECT_EQ(f.ui.choosers[0].install_button, "Sağ Tık Menüsüne Ekle (Kur)");
  EXPECT_EQ(f.ui.choosers[0].uninstall_button, "Sağ Tık Menüsünden Kaldır");
  EXPECT_TRUE(f.ui.boxes.empty());  // closing runs nothing
  EXPECT_TRUE(f.registry.rows.empty());
  EXPECT_EQ(f.registry.deletes, 0);

  f.ui.choice = FakeUi::Choice::uninstall;  // nothing installed yet: still success
  captured([&] { ask_install_uninstall(f.ui, f.program(), f.target); });
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "Kaldırıldı");

  f.ui.choice = FakeUi::Choice::install;
  const auto program = f.program();
  captured([&] { ask_install_uninstall(f.ui, program, f.target); });
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.ui.boxes[1].title, "Kurulum Başarılı");
  EXPECT_EQ(rows_in_file(f.file), expected_layout(program));
}

TEST(SystemTarget, UsesTheStoreAndEntriesUnderTheUsersDataFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the file store and the desktop entries are the Linux target";
#endif
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  TempDir dir;
  // The two variables point to different folders, and the home folder is later checked to be
  // absent, so XDG_DATA_HOME has to win over HOME.
  test_support::set_env("HOME", (dir.path() / "home").string().c_str());
  test_support::set_env("XDG_DATA_HOME", (dir.path() / "data").string().c_str());
  FakeUi ui{false};
  touch(dir.path() / "korvelin");
  const auto program = (dir.path() / "korvelin").string();
  EXPECT_EQ(captured([&] { install_context_menu(false, ui, program); }),
            "Kurulum Basarili: Registry kayitlari olusturuldu.\n");
  const auto store = dir.path() / "data" / "korvelin" / "registry.reg";
  EXPECT_EQ(rows_in_file(store), expected_layout(program));
  EXPECT_TRUE(fs::exists(dir.path() / "data" / "kio" / "servicemenus" / "korvelin.desktop"));
  EXPECT_FALSE(fs::exists(dir.path() / "home"));

  EXPECT_EQ(captured([&] { uninstall_context_menu(false, ui, program); }),
            "Kaldirildi: Registry kayitlari silindi.\n");
  EXPECT_TRUE(rows_in_file(store).empty());
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "kio" / "servicemenus" / "korvelin.desktop"));
}

TEST(SystemTarget, NoDataFolderIsAFailureOfEitherOperation) {
#ifdef _WIN32
  GTEST_SKIP() << "the file store and the desktop entries are the Linux target";
#endif
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  // With neither variable set no data folder can be worked out. The failure comes back through the
  // usual console line, and the made-up program path does not matter.
  test_support::unset_env("XDG_DATA_HOME");
  test_support::unset_env("HOME");
  FakeUi ui{false};
  EXPECT_THAT(captured([&] { install_context_menu(false, ui, "/x/korvelin"); }),
              ::testing::StartsWith("Hata: Kurulum sirasinda hata olustu: cannot find"));
  EXPECT_THAT(captured([&] { uninstall_context_menu(false, ui, "/x/korvelin"); }),
              ::testing::StartsWith("Hata: Kaldirma sirasinda hata olustu: cannot find"));
}

}  // namespace
}  // namespace korvelin::shell
