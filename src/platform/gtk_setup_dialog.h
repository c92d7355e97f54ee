#pragma once
// The setup chooser drawn with GTK. Internal to the GTK backend: only
// ui_gtk.cpp calls it. `owner` is the hidden main window (a GtkWindow*).
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/ui.h"

namespace korvelin::ui {

void run_gtk_setup_dialog(void* owner, const std::optional<std::filesystem::path>& icon,
                          const SetupChooserTexts& texts, const std::function<void()>& on_install,
                          const std::function<void()>& on_uninstall);

}  // namespace korvelin::ui
