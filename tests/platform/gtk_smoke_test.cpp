// Runs under a virtual X server (see ui.cmake): the GTK backend opens real
// windows. Boxes are answered from a timer, as a user would press OK.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/ui.h"

namespace korvelin {
namespace {

// Matches the exact title among the windows GTK tracks in this process, and only visible ones, so
// a null result also serves the tests as proof that a window has closed.
GtkWindow* find_toplevel(const char* title) {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* it = all; it != nullptr; it = it->next) {
    auto* window = GTK_WINDOW(it->data);
    // A window without a title gives null here, and building a std::string from null is undefined,
    // so the null test must stay first.
    const char* t = gtk_window_get_title(window);
    if (t != nullptr && std::string(t) == title && gtk_widget_get_visible(GTK_WIDGET(window))) {
      found = window;
    }
  }
  // Frees the list cells only; the windows still belong to GTK, so the returned pointer is
  // borrowed.
  g_list_free(all);
  return found;
}

TEST(GtkUi, ProgressWindowIsPlacedSizedAndDrawnBeforeReturning) {
  ASSERT_NE(g_getenv("DISPLAY"), nullptr);
  auto ui = ui::make_ui({std::filesystem::path(KORVELIN_SOURCE_DIR) / "resources/app_icon.ico"});
  {
    auto progress = ui->show_progress_window("Rapor Hazırlanıyor",
                                             "Gizlilik raporu oluşturuluyor, lütfen bekleyin...");
    GtkWindow* window = find_toplevel("Rapor Hazırlanıyor");
    ASSERT_NE(window, nullptr) << "the console backend was chosen, or no window is shown";
    EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(window)));
    int x = 0, y = 0, w = 0, h = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &w, &h);
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    EXPECT_EQ(w, 350);
    EXPECT_EQ(h, 120);
    // Centred on the first monitor: half of 350 is 175, so a screen 1920 wide puts x at 960 - 175
    // = 785.
    EXPECT_EQ(x, static_cast<int>(screen.width / 2.0 - 175));
    EXPECT_EQ(y, static_cast<int>(screen.height / 2.0 - 60));
    EXPECT_NE(gtk_window_get_icon(window), nullptr);
    progress->keep_alive();
    // A long job says how far it has come in the same window.
    progress->set_message("Taranmış sayfa okunuyor: 3 / 12");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(window)))),
                 "Taranmış sayfa okunuyor: 3 / 12");
  }
  EXPECT_EQ(find_toplevel("Rapor Hazırlanıyor"), nullptr) << "closed when the owner drops it";
}

TEST(GtkUi, MessageBoxReturnsWhenOkIsPressed) {
  auto ui = ui::make_ui({});
  for (auto kind : {ui::BoxKind::info, ui::BoxKind::warning, ui::BoxKind::error}) {
    // The timer is set before show_box because that call blocks until the box is answered. If no
    // box is up after 200 ms, the callback returns G_SOURCE_CONTINUE and looks again 200 ms later.
    g_timeout_add(
        200,
        [](gpointer) -> gboolean {
          if (GtkWindow* box = find_toplevel("Gizlilik Raporu")) {
            gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
            return G_SOURCE_REMOVE;
          }
          return G_SOURCE_CONTINUE;
        },
        nullptr);
    ui->show_box(kind, "Gizlilik Raporu", "Gizlilik Raporu Özeti\n---\nKişi / Kurum / Adres : 3");
    EXPECT_EQ(find_toplevel("Gizlilik Raporu"), nullptr);
  }
}

TEST(GtkUi, TextThatIsNotUtf8StillShows) {
  auto ui = ui::make_ui({});
  auto progress = ui->show_progress_window("Rapor \xFF", "dosya \xFE.pdf");
  // The byte FF cannot occur in UTF-8, so the title must carry U+FFFD, encoded EF BF BD, in its
  // place.
  EXPECT_NE(find_toplevel("Rapor \xEF\xBF\xBD"), nullptr);
}

}  // namespace
}  // namespace korvelin
