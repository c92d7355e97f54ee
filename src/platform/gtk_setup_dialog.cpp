// The setup chooser on a Linux desktop: a small ordinary window with a
// question and two coloured buttons, owned by the hidden main window.
#include "platform/gtk_setup_dialog.h"

#include <gtk/gtk.h>

#include "platform/geometry.h"

namespace korvelin::ui {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 150;
constexpr int kLabelMargin = 15;
constexpr int kButtonMargin = 5;
constexpr int kButtonChars = 25;

// Application priority outranks the theme, in every button state.
constexpr const char* kStyle =
    ".korvelin-label { font-family: Arial; font-size: 10pt; }\n"
    ".korvelin-install { background-image: none; background-color: #4CAF50; }\n"
    ".korvelin-remove { background-image: none; background-color: #f44336; }\n"
    ".korvelin-button-text { color: white; font-family: Arial; font-size: 9pt;"
    " font-weight: bold; }\n";

enum class Choice { none, install, uninstall };

struct DialogState {
  GtkWidget* window = nullptr;
  GMainLoop* loop = nullptr;
  Choice choice = Choice::none;
};

void styled(GtkWidget* widget, GtkCssProvider* css, const char* style_class) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(context, style_class);
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<DialogState*>(data);
  state->window = nullptr;
  g_main_loop_quit(state->loop);
}

// A button only records the choice and destroys the dialog; the operation
// runs once the dialog is gone, outside any signal handler.
template <Choice choice>
void on_clicked(GtkButton*, gpointer data) {
  auto* state = static_cast<DialogState*>(data);
  if (state->choice != Choice::none || state->window == nullptr)
    return;
  state->choice = choice;
  gtk_widget_destroy(state->window);
}

GtkWidget* make_button(const std::string& text, const char* colour_class, GtkCssProvider* css) {
  GtkWidget* button = gtk_button_new();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_width_chars(GTK_LABEL(label), kButtonChars);
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_container_add(GTK_CONTAINER(button), label);
  styled(button, css, colour_class);
  styled(label, css, "korvelin-button-text");
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_top(button, kButtonMargin);
  gtk_widget_set_margin_bottom(button, kButtonMargin);
  return button;
}

// The primary monitor (the first one when none is marked primary).
GdkRectangle screen_area() {
  GdkRectangle rect{0, 0, 0, 0};
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr)
    return rect;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr)
    gdk_monitor_get_geometry(monitor, &rect);
  return rect;
}

void handle_pending_events() {
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
}

}  // namespace

void run_gtk_setup_dialog(void* owner, const std::optional<std::filesystem::path>& icon,
                          const SetupChooserTexts& texts, const std::function<void()>& on_install,
                          const std::function<void()>& on_uninstall) {
  DialogState state;
  state.loop = g_main_loop_new(nullptr, FALSE);
  state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (owner != nullptr)
    gtk_window_set_transient_for(GTK_WINDOW(state.window), GTK_WINDOW(owner));

  gtk_window_set_title(GTK_WINDOW(state.window), texts.title.c_str());
  if (icon) {
    GError* error = nullptr;  // a broken icon leaves the default one, silently
    if (!gtk_window_set_icon_from_file(GTK_WINDOW(state.window), icon->c_str(), &error))
      g_clear_error(&error);
  }

  const GdkRectangle screen = screen_area();
  const auto pos = platform::centred_position(screen.width, screen.height, kWidth, kHeight);
  gtk_window_set_default_size(GTK_WINDOW(state.window), kWidth, kHeight);
  gtk_window_move(GTK_WINDOW(state.window), screen.x + pos.x, screen.y + pos.y);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* label = gtk_label_new(texts.label.c_str());
  styled(label, css, "korvelin-label");
  gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_top(label, kLabelMargin);
  gtk_widget_set_margin_bottom(label, kLabelMargin);
  gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);

  GtkWidget* install = make_button(texts.install_button, "korvelin-install", css);
  g_signal_connect(install, "clicked", G_CALLBACK(on_clicked<Choice::install>), &state);
  gtk_box_pack_start(GTK_BOX(column), install, FALSE, FALSE, 0);

  GtkWidget* remove = make_button(texts.uninstall_button, "korvelin-remove", css);
  g_signal_connect(remove, "clicked", G_CALLBACK(on_clicked<Choice::uninstall>), &state);
  gtk_box_pack_start(GTK_BOX(column), remove, FALSE, FALSE, 0);
  g_object_unref(css);

  gtk_container_add(GTK_CONTAINER(state.window), column);
  // The frame's close button takes GTK's default path: the window is
  // destroyed, and with no choice made nothing runs.
  g_signal_connect(state.window, "destroy", G_CALLBACK(on_destroy), &state);
  gtk_widget_show_all(state.window);

  g_main_loop_run(state.loop);
  g_main_loop_unref(state.loop);

  // Let the window vanish from the screen before the chosen work starts.
  handle_pending_events();
  gdk_display_flush(gdk_display_get_default());

  if (state.choice == Choice::install)
    on_install();
  if (state.choice == Choice::uninstall)
    on_uninstall();
}

}  // namespace korvelin::ui
