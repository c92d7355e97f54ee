/*
 * Reads and replaces the Windows clipboard's text, converting between UTF-8 and the wide text
 * Windows holds. Both directions open the clipboard through a scope object that closes it on every
 * way out, exceptions included. Writing prepares a global memory block first and opens the
 * clipboard only to hand it over.
 */
#include "platform/clipboard_win32.h"

#include <cstring>

namespace korvelin::ui {
namespace {

using platform::win32::error_message;

// Open for as long as it lives; another program may hold the clipboard for
// a moment, so opening is tried a few times.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    // Ten tries with a 20 ms sleep after each failure: about 200 ms pass before the throw.
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (OpenClipboard(owner))
        return;
      Sleep(20);
    }
    throw Error(ErrorKind::os_error, "cannot open the clipboard: " + error_message(GetLastError()));
  }
  ~OpenClipboardScope() { CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

class Win32Clipboard final : public Clipboard {
 public:
  explicit Win32Clipboard(HWND owner) : owner_(owner) {}

  std::optional<std::string> text() override {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
      return std::nullopt;
    // Must stay open until the text is copied: the handle fetched next belongs to the clipboard,
    // so it is unlocked below but never freed.
    OpenClipboardScope open(owner_);
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
      return std::nullopt;
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
    if (wide == nullptr)
      return std::nullopt;
    // The text ends at its terminating zero, within the block's size.
    const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    std::size_t n = 0;
    while (n < limit && wide[n] != L'\0')
      ++n;
    std::wstring copy(wide, n);
    GlobalUnlock(data);
    return platform::win32::narrow(copy);
  }

  void set_text(const std::string& text) override {
    const std::wstring wide = platform::win32::widen(text);
    // One extra unit for the terminating zero: "ab" needs 3 units, 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr)
      throw Error(ErrorKind::os_error,
                  "cannot allocate the clipboard text: " + error_message(GetLastError()));
    void* target = GlobalLock(block);
    if (target == nullptr) {
      GlobalFree(block);
      throw Error(ErrorKind::os_error,
                  "cannot lock the clipboard text: " + error_message(GetLastError()));
    }
    std::memcpy(target, wide.c_str(), bytes);
    GlobalUnlock(block);
    // Opened after the allocation, so that running out of memory leaves the old content in place.
    OpenClipboardScope open(owner_);
    EmptyClipboard();
    // On success the system owns the block, and freeing it here would break the clipboard.
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
      // Saved before GlobalFree can overwrite it.
      const DWORD error = GetLastError();
      GlobalFree(block);  // still ours: the clipboard did not take it
      throw Error(ErrorKind::os_error, "cannot set the clipboard text: " + error_message(error));
    }
  }

 private:
  HWND owner_;
};

}  // namespace

std::unique_ptr<Clipboard> make_win32_clipboard(HWND owner) {
  return std::make_unique<Win32Clipboard>(owner);
}

}  // namespace korvelin::ui
