// Picks the backend once per process: a desktop window toolkit when one can
// be reached, otherwise the console.
#include "platform/ui.h"

#ifdef KORVELIN_HAVE_GTK
#include "platform/ui_gtk.h"
#endif

namespace korvelin::ui {

std::unique_ptr<Ui> make_ui([[maybe_unused]] const UiOptions& options) {
#ifdef KORVELIN_HAVE_GTK
  if (auto gtk = make_gtk_ui(options))
    return gtk;
#endif
  return make_console_ui();
}

}  // namespace korvelin::ui
