/*
 * Reads and replaces the desktop clipboard's text through GTK. Both directions fetch GTK's
 * clipboard object anew through one helper, so the class keeps no state of its own.
 */
#include "platform/clipboard_gtk.h"

#include <gtk/gtk.h>

#include <limits>

namespace korvelin::ui {
namespace {

class ToolkitClipboard final : public Clipboard {
 public:
  std::optional<std::string> text() override {
    // Waits in a nested main loop until the owner answers (or GTK gives up).
    gchar* got = gtk_clipboard_wait_for_text(board());
    if (got == nullptr)
      return std::nullopt;
    std::string out(got);
    g_free(got);
    return out;
  }

  void set_text(const std::string& text) override {
    GtkClipboard* clipboard = board();
    // GTK takes the length as a gint, so a larger size is capped instead of turning negative.
    const auto size = text.size() > static_cast<std::size_t>(std::numeric_limits<gint>::max())
                          ? std::numeric_limits<gint>::max()
                          : static_cast<gint>(text.size());
    gtk_clipboard_set_text(clipboard, text.data(), size);
    // Null with count 0 marks every offered format as storable, which the store call below relies
    // on.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    gtk_clipboard_store(clipboard);
  }

 private:
  static GtkClipboard* board() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }
};

}  // namespace

std::unique_ptr<Clipboard> make_gtk_clipboard() {
  return std::make_unique<ToolkitClipboard>();
}

}  // namespace korvelin::ui
