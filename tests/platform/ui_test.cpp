/*
 * Checks the arithmetic that centres a window and the exact text the console form of the Ui
 * writes. The console tests capture the standard streams, call the interface and compare the whole
 * text. The MakeUi test, chosen by platform at compile time, checks that make_ui hands out that
 * same console form when the environment calls for it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/geometry.h"
#include "platform/ui.h"
#include "support/env_guard.h"

namespace korvelin {
namespace {

// The halves keep their fractions and the difference is truncated last. A window larger than the
// screen gets a negative position. The last row tells the order of steps apart: 301 gives 150.5 -
// 175 = -24.5 and so -24, while halving in integers first would give 150 - 175 = -25.
TEST(Geometry, CentresByTruncatingArithmetic) {
  struct Case {
    int sw, sh, w, h, x, y;
  };
  const Case cases[] = {
      {800, 600, 350, 120, 225, 240},  // the progress window
      {801, 600, 350, 120, 225, 240},  // 400.5 - 175 = 225.5 -> 225
      {800, 600, 300, 150, 250, 225},  // the setup dialog
      {1920, 1080, 350, 120, 785, 480},
      {801, 601, 351, 121, 225, 240},  // 400.5 - 175.5, 300.5 - 60.5
      {300, 100, 350, 120, -25, -10},
      {301, 101, 350, 120, -24, -9},  // -24.5 and -9.5 truncate toward zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::centred_position(c.sw, c.sh, c.w, c.h), (platform::Position{c.x, c.y}))
        << c.sw << "x" << c.sh << " / " << c.w << "x" << c.h;
  }
}

TEST(ConsoleUi, WritesBoxesAndProgressToStandardErrorOnly) {
  auto ui = ui::make_console_ui();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ui->info("Gizlilik Raporu", "satır 1\nsatır 2");
  ui->warning("Uyarı", "");
  {
    // The inner scope closes the window before the text is read, so the comparison also shows that
    // closing, keep_alive and set_message write nothing.
    auto progress = ui->show_progress_window("Rapor Hazırlanıyor", "lütfen bekleyin...");
    progress->keep_alive();
    progress->set_message("Taranmış sayfa okunuyor: 1 / 2");  // the console shows the title alone
    ui->error("Hata", "Rapor oluşturulurken hata oluştu:\nbozuk");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err,
            "== info: Gizlilik Raporu\nsatır 1\nsatır 2\n==\n"
            "== warning: Uyarı\n\n==\n"
            ".. Rapor Hazırlanıyor\n"
            "== error: Hata\nRapor oluşturulurken hata oluştu:\nbozuk\n==\n");
  EXPECT_EQ(out, "");
}

TEST(ConsoleUi, SetupChooserNamesTheCommandsAndRunsNothing) {
  auto ui = ui::make_console_ui();
  bool ran = false;
  testing::internal::CaptureStderr();
  ui->run_setup_chooser(
      {"Korvelin Kurulumu", "Lütfen yapmak istediğiniz işlemi seçin:",
       "Sağ Tık Menüsüne Ekle (Kur)", "Sağ Tık Menüsünden Kaldır"},
      [&] { ran = true; }, [&] { ran = true; });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran);
  EXPECT_EQ(err,
            "== setup: Korvelin Kurulumu\n"
            "Lütfen yapmak istediğiniz işlemi seçin:\n"
            "  korvelin install    Sağ Tık Menüsüne Ekle (Kur)\n"
            "  korvelin uninstall  Sağ Tık Menüsünden Kaldır\n"
            "==\n");
}

#ifdef _WIN32
TEST(MakeUi, KorvelinConsoleSelectsTheConsole) {
  test_support::EnvGuard console("KORVELIN_CONSOLE");
  test_support::set_env("KORVELIN_CONSOLE", "1");
  auto ui = ui::make_ui({});
  testing::internal::CaptureStderr();
  ui->info("T", "x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "== info: T\nx\n==\n");
}
#else
TEST(MakeUi, FallsBackToTheConsoleWithoutADisplay) {
  const char* display = ::getenv("DISPLAY");
  // unsetenv may invalidate the pointer, so the text is copied first; later the pointer is only
  // compared with null.
  const std::string saved = display != nullptr ? display : "";
  ::unsetenv("DISPLAY");
  ::setenv("WAYLAND_DISPLAY", "", 1);
  auto ui = ui::make_ui({});
  testing::internal::CaptureStderr();
  ui->info("T", "x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "== info: T\nx\n==\n");
  ::unsetenv("WAYLAND_DISPLAY");
  // An unset variable stays unset, while an empty one comes back as empty.
  if (display != nullptr)
    ::setenv("DISPLAY", saved.c_str(), 1);
}
#endif

}  // namespace
}  // namespace korvelin
