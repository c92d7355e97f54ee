// The GTK 3 backend for a Linux desktop. No event loop runs for the life of
// the process: boxes and the setup dialog run their own modal waits, and the
// progress window is drawn once when it opens (keep_alive lets the caller
// handle pending events during long work).
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clipboard_gtk.h"
#include "platform/geometry.h"
#include "platform/gtk_setup_dialog.h"
#include "platform/ui_gtk.h"

namespace korvelin::ui {

namespace {

constexpr int kProgressWidth = 350;
constexpr int kProgressHeight = 120;
constexpr int kProgressMargin = 20;
constexpr int kProgressWrap = 300;
constexpr const char* kProgressFont = "Arial 11";
// Upper bound on the wait for the window manager to map and draw a new
// window; a slow X server must not hang a command forever.
constexpr gint64 kDrawWaitMicros = 2 * G_USEC_PER_SEC;

void handle_pending_events() {
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
}

// GTK refuses text that is not UTF-8 (it would show nothing); a file name
// from the command line may be any bytes, so make it displayable here.
std::string displayable(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// Silent on every failure: the window keeps its default icon.
void apply_icon(GtkWidget* window, const std::optional<std::filesystem::path>& icon) {
  if (!icon)
    return;
  GError* error = nullptr;
  if (!gtk_window_set_icon_from_file(GTK_WINDOW(window), icon->c_str(), &error)) {
    g_clear_error(&error);
  }
}

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The primary monitor (the first one when none is marked primary).
ScreenArea screen_area() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
  if (monitor == nullptr && display != nullptr)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr)
    return {};
  GdkRectangle rect{};
  gdk_monitor_get_geometry(monitor, &rect);
  return {rect.x, rect.y, rect.width, rect.height};
}

// The label's text with line breaks where a 300-pixel line in the label's
// font would wrap, so that each line is centred on its own and the block is
// never wider than the wrap length (GTK's own wrapping would use the whole
// width the window offers).
std::string wrap_for_label(GtkWidget* label, const std::string& text,
                           const PangoFontDescription* font) {
  PangoLayout* layout = gtk_widget_create_pango_layout(label, text.c_str());
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, kProgressWrap * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  std::string wrapped;
  const int lines = pango_layout_get_line_count(layout);
  for (int i = 0; i < lines; ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
    std::string part = text.substr(static_cast<std::size_t>(line->start_index),
                                   static_cast<std::size_t>(line->length));
    while (!part.empty() && (part.back() == ' ' || part.back() == '\n'))
      part.pop_back();
    if (i > 0)
      wrapped += '\n';
    wrapped += part;
  }
  g_object_unref(layout);
  return wrapped;
}

class GtkProgressWindow final : public ProgressWindow {
 public:
  GtkProgressWindow(GtkWidget* owner, const std::optional<std::filesystem::path>& icon,
                    const std::string& title, const std::string& message) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The user may close it from the frame while the command works; the
    // weak pointer turns that into "already gone" for the destructor.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(owner));
    gtk_window_set_title(GTK_WINDOW(window_), displayable(title).c_str());
    apply_icon(window_, icon);

    const ScreenArea screen = screen_area();
    const auto pos =
        platform::centred_position(screen.width, screen.height, kProgressWidth, kProgressHeight);
    gtk_window_set_default_size(GTK_WINDOW(window_), kProgressWidth, kProgressHeight);
    gtk_window_move(GTK_WINDOW(window_), screen.x + pos.x, screen.y + pos.y);
    gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);

    GtkWidget* label = gtk_label_new(nullptr);
    label_ = label;
    PangoFontDescription* font = pango_font_description_from_string(kProgressFont);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(font));
    gtk_label_set_attributes(GTK_LABEL(label), attrs);
    pango_attr_list_unref(attrs);
    gtk_label_set_text(GTK_LABEL(label), wrap_for_label(label, displayable(message), font).c_str());
    pango_font_description_free(font);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_xalign(GTK_LABEL(label), 0.5f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
    gtk_widget_set_margin_start(label, kProgressMargin);
    gtk_widget_set_margin_end(label, kProgressMargin);
    gtk_widget_set_margin_top(label, kProgressMargin);
    gtk_widget_set_margin_bottom(label, kProgressMargin);
    gtk_widget_set_hexpand(label, TRUE);
    gtk_widget_set_vexpand(label, TRUE);
    gtk_container_add(GTK_CONTAINER(window_), label);

    g_signal_connect_after(window_, "draw", G_CALLBACK(on_draw), &drawn_);
    gtk_widget_show_all(window_);
    wait_until_drawn();
  }

  ~GtkProgressWindow() override {
    if (window_ != nullptr) {
      g_signal_handlers_disconnect_by_data(window_, &drawn_);
      gtk_widget_destroy(window_);
    }
    handle_pending_events();
    gdk_display_flush(gdk_display_get_default());
  }

  GtkProgressWindow(const GtkProgressWindow&) = delete;
  GtkProgressWindow& operator=(const GtkProgressWindow&) = delete;

  void keep_alive() override { handle_pending_events(); }

  void set_message(const std::string& message) override {
    if (window_ != nullptr) {
      PangoFontDescription* font = pango_font_description_from_string(kProgressFont);
      gtk_label_set_text(GTK_LABEL(label_),
                         wrap_for_label(label_, displayable(message), font).c_str());
      pango_font_description_free(font);
    }
    handle_pending_events();
  }

 private:
  static gboolean on_draw(GtkWidget*, cairo_t*, gpointer drawn) {
    *static_cast<bool*>(drawn) = true;
    return FALSE;
  }

  // Mapping and the first expose arrive asynchronously from the X server;
  // handling only the events pending right now can return before anything
  // is on screen.
  void wait_until_drawn() {
    const gint64 deadline = g_get_monotonic_time() + kDrawWaitMicros;
    while (!drawn_ && window_ != nullptr && g_get_monotonic_time() < deadline) {
      if (!g_main_context_iteration(nullptr, FALSE))
        g_usleep(1000);
    }
    handle_pending_events();
    gdk_display_flush(gdk_display_get_default());
  }

  GtkWidget* window_ = nullptr;
  GtkWidget* label_ = nullptr;  // alive while window_ is
  bool drawn_ = false;
};

const char* symbol_of(BoxKind kind) {
  switch (kind) {
    case BoxKind::info:
      return "dialog-information";
    case BoxKind::warning:
      return "dialog-warning";
    case BoxKind::error:
      return "dialog-error";
  }
  return "dialog-information";
}

class GtkUi final : public Ui {
 public:
  explicit GtkUi(const UiOptions& options) : icon_(options.icon) {
    // Created and never shown: the owner of every other window.
    main_window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_hide(main_window_);
    apply_icon(main_window_, icon_);
  }

  ~GtkUi() override {
    gtk_widget_destroy(main_window_);
    handle_pending_events();
  }

  GtkUi(const GtkUi&) = delete;
  GtkUi& operator=(const GtkUi&) = delete;

  void show_box(BoxKind kind, const std::string& title, const std::string& text) override {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        displayable(title).c_str(), GTK_WINDOW(main_window_),
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "OK",
        GTK_RESPONSE_OK, nullptr);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    apply_icon(dialog, icon_);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    GtkWidget* symbol = gtk_image_new_from_icon_name(symbol_of(kind), GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(symbol, GTK_ALIGN_START);
    GtkWidget* label = gtk_label_new(displayable(text).c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 70);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), symbol, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE,
                       0);
    gtk_widget_show_all(dialog);
    // Selectable labels grab the focus and select everything; the OK button
    // should hold the focus so Enter dismisses the box.
    if (GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK)) {
      gtk_widget_grab_focus(ok);
    }

    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    handle_pending_events();
  }

  std::unique_ptr<ProgressWindow> show_progress_window(const std::string& title,
                                                       const std::string& message) override {
    return std::make_unique<GtkProgressWindow>(main_window_, icon_, title, message);
  }

  void run_setup_chooser(const SetupChooserTexts& texts, const std::function<void()>& on_install,
                         const std::function<void()>& on_uninstall) override {
    run_gtk_setup_dialog(main_window_, icon_, texts, on_install, on_uninstall);
    handle_pending_events();
  }

  Clipboard* clipboard() override {
    if (!clipboard_)
      clipboard_ = make_gtk_clipboard();
    return clipboard_.get();
  }

 private:
  std::optional<std::filesystem::path> icon_;
  GtkWidget* main_window_ = nullptr;
  std::unique_ptr<Clipboard> clipboard_;
};

bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Ui> make_gtk_ui(const UiOptions& options) {
  if (!display_named())
    return nullptr;
  // Keep the C locale: standard output carries exact bytes and numbers, and
  // no GTK-provided text is shown.
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr))
    return nullptr;
  return std::make_unique<GtkUi>(options);
}

}  // namespace korvelin::ui
