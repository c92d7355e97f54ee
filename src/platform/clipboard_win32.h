#pragma once
// Internal to the platform layer: the Windows clipboard (CF_UNICODETEXT),
// opened on behalf of the hidden main window. Windows only.
#include <memory>

#include "platform/clipboard.h"
#include "platform/win32_text.h"

namespace korvelin::ui {

std::unique_ptr<Clipboard> make_win32_clipboard(HWND owner);

}  // namespace korvelin::ui
