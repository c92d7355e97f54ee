#pragma once
// Internal to the platform layer: the GTK backend's clipboard. GTK must be
// initialised (make_gtk_ui does it).
#include <memory>

#include "platform/clipboard.h"

namespace korvelin::ui {

std::unique_ptr<Clipboard> make_gtk_clipboard();

}  // namespace korvelin::ui
