// Picks the backend once per process: the native toolkit when one can be
// reached, otherwise the console.
#include "platform/ui.h"

#if defined(_WIN32)
#include "platform/ui_win32.h"
#elif defined(KORVELIN_HAVE_GTK)
#include "platform/ui_gtk.h"
#endif

namespace korvelin::ui {

std::unique_ptr<Ui> make_ui([[maybe_unused]] const UiOptions& options) {
#if defined(_WIN32)
  // Windows always has its desktop; a refusal there is a start-up failure.
  return make_win32_ui(options);
#else
#if defined(KORVELIN_HAVE_GTK)
  if (auto gtk = make_gtk_ui(options))
    return gtk;
#endif
  return make_console_ui();
#endif
}

}  // namespace korvelin::ui
