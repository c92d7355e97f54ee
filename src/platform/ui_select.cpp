// Picks the backend once per process: the native toolkit when one can be
// reached, otherwise the console.
#include "platform/ui.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include "platform/ui_win32.h"
#elif defined(KORVELIN_HAVE_GTK)
#include "platform/ui_gtk.h"
#endif

namespace korvelin::ui {

std::unique_ptr<Ui> make_ui([[maybe_unused]] const UiOptions& options) {
#if defined(_WIN32)
  // Windows always has its desktop, so only the environment can ask for the
  // console: scripts and tests read the boxes from standard error there too.
  // A refusal of the native windows is a start-up failure.
  const char* console = std::getenv("KORVELIN_CONSOLE");
  if (console != nullptr && std::strcmp(console, "1") == 0)
    return make_console_ui();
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
