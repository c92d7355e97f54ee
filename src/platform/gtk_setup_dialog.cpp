#include "platform/gtk_setup_dialog.h"

namespace korvelin::ui {

// Placeholder until the dialog is drawn: runs nothing.
void run_gtk_setup_dialog(void*, const std::optional<std::filesystem::path>&,
                          const SetupChooserTexts&, const std::function<void()>&,
                          const std::function<void()>&) {}

}  // namespace korvelin::ui
