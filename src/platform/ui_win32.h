#pragma once
// Internal to the platform layer: the native Windows backend's factory, for
// make_ui on Windows.
#include <memory>

#include "platform/ui.h"

namespace korvelin::ui {

// Creates the hidden main window (never shown), applies the icon to it and
// returns the UI that owns it. Throws korvelin::Error when Windows refuses
// the window.
std::unique_ptr<Ui> make_win32_ui(const UiOptions& options);

}  // namespace korvelin::ui
