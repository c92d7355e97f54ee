#pragma once
// Internal to the platform layer: the GTK backend's factory, used by make_ui.
#include <memory>

#include "platform/ui.h"

namespace korvelin::ui {

// A GTK UI when a display is named in the environment and GTK can open it;
// nullptr otherwise. Creates the hidden main window (never shown) and applies
// the icon to it.
std::unique_ptr<Ui> make_gtk_ui(const UiOptions& options);

}  // namespace korvelin::ui
