// The native Windows backend: MessageBoxW for the boxes, plain windows made
// with CreateWindowExW for the progress window and the setup chooser. Sizes
// are client sizes and positions are the frame's top-left corner, centred
// with the same arithmetic as every other backend.
#include "platform/ui_win32.h"

#include <algorithm>

#include "platform/clipboard_win32.h"
#include "platform/geometry.h"
#include "platform/win32_text.h"

namespace korvelin::ui {
namespace {

using platform::win32::widen_for_display;

// Draws the boxes, the progress window and the setup chooser with plain Win32 calls, all owned by
// one hidden main window. One window class and one window procedure serve the main window, the
// progress window and the chooser; each window carries a pointer to its own WindowState, which the
// procedure writes and the C++ code around it reads. The class has to be registered before the
// first window is made, which the Win32Ui constructor does. Nothing runs a message loop in the
// background, so windows react only while some method here handles messages.
constexpr wchar_t kWindowClass[] = L"KorvelinWindow";

constexpr int kProgressWidth = 350;
constexpr int kProgressHeight = 120;
// Leaves an area of 310 by 80 pixels, so a text block 300 pixels wide starts at x = 25.
constexpr int kProgressMargin = 20;
constexpr int kProgressWrap = 300;

constexpr int kChooserWidth = 300;
constexpr int kChooserHeight = 150;
constexpr int kLabelMargin = 15;
constexpr int kButtonMargin = 5;
constexpr int kButtonChars = 25;
constexpr int kButtonPadding = 6;  // around the text, inside the button

// IsDialogMessageW turns Escape into a command with IDCANCEL, which must not look like a press of
// either button.
constexpr int kInstallId = 101;  // clear of IDOK and IDCANCEL
constexpr int kUninstallId = 102;

// What a window of ours needs in its window procedure.
struct WindowState {
  // Cleared on WM_DESTROY, whoever caused it, so the code holding the handle knows not to use or
  // destroy it again.
  bool alive = true;
  // Zero until a button is pressed, and still zero if the window is closed by its frame.
  int choice = 0;  // the id of the pressed button
  // Borrowed for drawing; the chooser creates and deletes it. Stays null for windows without
  // buttons.
  HFONT button_font = nullptr;
};

// The state is reached through a raw pointer kept in the window, so it must stay at its address
// until the window is destroyed.
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The pointer given to CreateWindowExW arrives here. Windows can send a few messages before this
  // one, so the state may still be null below.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // Only the first press counts; a second click cannot replace the choice.
      if (state != nullptr && HIWORD(wparam) == BN_CLICKED && state->choice == 0) {
        const int id = LOWORD(wparam);
        if (id == kInstallId || id == kUninstallId) {
          state->choice = id;
          DestroyWindow(window);  // gone before the chosen work starts
          return 0;
        }
      }
      break;
    // The chooser's buttons are owner-drawn, so background, text and focus mark all have to be
    // painted here.
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlType != ODT_BUTTON || state == nullptr)
        break;
      const bool pressed = (item->itemState & ODS_SELECTED) != 0;
      COLORREF colour = item->CtlID == kInstallId ? RGB(0x4C, 0xAF, 0x50) : RGB(0xF4, 0x43, 0x36);
      // A pressed button is drawn at four fifths of its brightness: the green 76, 175, 80 becomes
      // 60, 140, 64.
      if (pressed)
        colour =
            RGB(GetRValue(colour) * 4 / 5, GetGValue(colour) * 4 / 5, GetBValue(colour) * 4 / 5);
      HBRUSH brush = CreateSolidBrush(colour);
      FillRect(item->hDC, &item->rcItem, brush);
      DeleteObject(brush);
      wchar_t text[128] = {};
      GetWindowTextW(item->hwndItem, text, 128);
      // The old font goes back before returning, because the device context belongs to the system
      // and a font still selected in it cannot be deleted.
      HGDIOBJ old = SelectObject(item->hDC, state->button_font);
      SetTextColor(item->hDC, RGB(0xFF, 0xFF, 0xFF));
      SetBkMode(item->hDC, TRANSPARENT);
      RECT rect = item->rcItem;
      DrawTextW(item->hDC, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(item->hDC, old);
      if ((item->itemState & ODS_FOCUS) != 0) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item->hDC, &focus);
      }
      return TRUE;
    }
    // Also reached from the close button, since the default handling of WM_CLOSE destroys the
    // window. No quit message is posted: closing one window must not end the program's other
    // loops.
    case WM_DESTROY:
      if (state != nullptr)
        state->alive = false;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Does its work once per process. A class that already exists counts as success, and a failed
// attempt leaves the flag unset so that a later call tries again.
void register_window_class() {
  static bool registered = false;
  if (registered)
    return;
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = window_proc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // Windows expects a system colour used as a class brush to be passed as its index plus one.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  cls.lpszClassName = kWindowClass;
  if (RegisterClassExW(&cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Error(ErrorKind::os_error, "cannot register the window class: " +
                                         platform::win32::error_message(GetLastError()));
  registered = true;
}

// Empties this thread's queue without waiting. A quit message is posted again for an outer loop to
// find, and the function returns at once, as it would otherwise keep fetching the message it had
// just posted.
void handle_pending_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Arial at a size in points, for this screen's resolution.
HFONT arial(int points, bool bold) {
  HDC screen = GetDC(nullptr);
  // A point is 1/72 inch, so 11 points at 96 dots per inch give 15 pixels. The minus sign asks for
  // character height rather than cell height. The caller must delete the font.
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"Arial");
}

// The size of `text` in `font`, wrapped at `wrap` pixels when wrap > 0.
SIZE text_size(HFONT font, const std::wstring& text, int wrap) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  RECT rect{0, 0, wrap > 0 ? wrap : 10000, 0};
  // DT_CALCRECT only measures and draws nothing. DT_NOPREFIX matches the labels' SS_NOPREFIX, so
  // an ampersand is measured as it is shown.
  UINT flags = DT_CALCRECT | DT_CENTER | DT_NOPREFIX | (wrap > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(screen, text.c_str(), -1, &rect, flags);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// A top-level window of the given client size, centred on the screen.
HWND create_centred_window(HWND owner, DWORD ex_style, const std::string& title, int width,
                           int height, WindowState* state) {
  // Without a sizing border or a maximize box the user cannot change the size the layout was
  // computed for. WS_VISIBLE is left out so callers can add the controls before showing the
  // window.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // The call below grows this rectangle by the frame and makes left and top negative, hence the
  // subtractions when the window is created.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const auto pos = platform::centred_position(GetSystemMetrics(SM_CXSCREEN),
                                              GetSystemMetrics(SM_CYSCREEN), width, height);
  HWND window = CreateWindowExW(ex_style, kWindowClass, widen_for_display(title).c_str(), style,
                                pos.x, pos.y, frame.right - frame.left, frame.bottom - frame.top,
                                owner, nullptr, GetModuleHandleW(nullptr), state);
  if (window == nullptr)
    throw Error(ErrorKind::os_error,
                "cannot create a window: " + platform::win32::error_message(GetLastError()));
  return window;
}

// The label only refers to the font, so the caller must keep the font until the label is gone.
HWND create_label(HWND parent, const std::wstring& text, HFONT font, int x, int y, int width,
                  int height) {
  HWND label =
      CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                      x, y, width, height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return label;
}

// Owns the two icon handles. Windows that were given them do not take them over, so this object
// has to outlive those windows; copying is disabled because two owners would destroy the same
// handles.
class Icons {
 public:
  explicit Icons(const std::optional<std::filesystem::path>& file) {
    if (!file)
      return;
    // Both sizes from the one file; a file Windows cannot read leaves the
    // default icon without a word.
    big_ = static_cast<HICON>(LoadImageW(nullptr, file->c_str(), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                         LR_LOADFROMFILE));
    small_ = static_cast<HICON>(LoadImageW(nullptr, file->c_str(), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXSMICON),
                                           GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
  }
  Icons(const Icons&) = delete;
  Icons& operator=(const Icons&) = delete;
  ~Icons() {
    if (big_ != nullptr)
      DestroyIcon(big_);
    if (small_ != nullptr)
      DestroyIcon(small_);
  }
  // An icon that was not loaded is skipped, which leaves the window its default for that size.
  void apply(HWND window) const {
    if (big_ != nullptr)
      SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
    if (small_ != nullptr)
      SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
  }

 private:
  HICON big_ = nullptr;
  HICON small_ = nullptr;
};

// A window shown while the caller works on the same thread. It repaints and reacts only when one
// of its methods handles the pending messages, so long work has to call keep_alive regularly.
class Win32ProgressWindow final : public ProgressWindow {
 public:
  Win32ProgressWindow(HWND owner, const Icons& icons, const std::string& title,
                      const std::string& message)
      : font_(arial(11, false)) {
    window_ = create_centred_window(owner, WS_EX_TOPMOST, title, kProgressWidth, kProgressHeight,
                                    &state_);
    icons.apply(window_);
    const std::wstring text = widen_for_display(message);
    // The text block is wrapped at 300 pixels and centred both ways in the
    // window less its 20-pixel margins.
    const int area_width = kProgressWidth - 2 * kProgressMargin;
    const int area_height = kProgressHeight - 2 * kProgressMargin;
    const SIZE block = text_size(font_, text, kProgressWrap);
    const int width = std::min(kProgressWrap, area_width);
    // A block 50 pixels high is placed at y = 20 + (80 - 50) / 2 = 35; one taller than 80 pixels
    // is cut to the area.
    const int height = std::min(static_cast<int>(block.cy), area_height);
    label_ = create_label(window_, text, font_, kProgressMargin + (area_width - width) / 2,
                          kProgressMargin + (area_height - height) / 2, width, height);
    // The caller goes on working straight after this, so the window is painted now, and handling
    // the queue gives the label its turn to paint too.
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    handle_pending_messages();
  }
  ~Win32ProgressWindow() override {
    // The user may have closed the window already. The font is deleted last, once the label using
    // it is gone.
    if (state_.alive)
      DestroyWindow(window_);
    handle_pending_messages();
    DeleteObject(font_);
  }
  void keep_alive() override { handle_pending_messages(); }
  // The label keeps the place and size it got for the first message, which
  // is the longest the program shows.
  void set_message(const std::string& message) override {
    // The label is destroyed together with its window, so after a close the new text is dropped.
    if (state_.alive && label_ != nullptr)
      SetWindowTextW(label_, widen_for_display(message).c_str());
    handle_pending_messages();
  }

 private:
  WindowState state_;
  HFONT font_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
};

// Owns the hidden main window and what the other windows share. The destructor body destroys the
// main window before the members, and with them the icons, are released.
class Win32Ui final : public Ui {
 public:
  explicit Win32Ui(const UiOptions& options) : icons_(options.icon) {
    register_window_class();
    main_ = CreateWindowExW(0, kWindowClass, L"Korvelin", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr,
                            nullptr, GetModuleHandleW(nullptr), &main_state_);
    if (main_ == nullptr)
      throw Error(ErrorKind::os_error, "cannot create the main window: " +
                                           platform::win32::error_message(GetLastError()));
    icons_.apply(main_);  // never shown: it only owns the other windows
  }
  ~Win32Ui() override {
    if (main_state_.alive)
      DestroyWindow(main_);
  }

  // Blocks until the user closes the box; MessageBoxW runs its own message loop meanwhile.
  void show_box(BoxKind kind, const std::string& title, const std::string& text) override {
    UINT icon = MB_ICONINFORMATION;
    if (kind == BoxKind::warning)
      icon = MB_ICONWARNING;
    if (kind == BoxKind::error)
      icon = MB_ICONERROR;
    MessageBoxW(main_, widen_for_display(text).c_str(), widen_for_display(title).c_str(),
                MB_OK | icon);
  }

  // The result uses this object's main window and icons, so it should be destroyed before this
  // object.
  std::unique_ptr<ProgressWindow> show_progress_window(const std::string& title,
                                                       const std::string& message) override {
    return std::make_unique<Win32ProgressWindow>(main_, icons_, title, message);
  }

  // Blocks until the chooser is gone, then runs at most one of the two callbacks. Closing the
  // window without a press runs neither.
  void run_setup_chooser(const SetupChooserTexts& texts, const std::function<void()>& on_install,
                         const std::function<void()>& on_uninstall) override {
    // Lives on the stack while the window points to it, so every way out of the wait below must
    // leave the window destroyed.
    WindowState state;
    HFONT label_font = arial(10, false);
    state.button_font = arial(9, true);
    HWND window =
        create_centred_window(main_, 0, texts.title, kChooserWidth, kChooserHeight, &state);
    icons_.apply(window);

    const std::wstring label = widen_for_display(texts.label);
    const SIZE label_size = text_size(label_font, label, 0);
    int y = kLabelMargin;
    create_label(window, label, label_font, (kChooserWidth - label_size.cx) / 2, y, label_size.cx,
                 label_size.cy);
    // With a label 16 pixels high, y is now 15 + 16 + 15 = 46.
    y += label_size.cy + kLabelMargin;

    // 25 characters of the button font, measured on the digit zero.
    const SIZE zero = text_size(state.button_font, L"0", 0);
    // A zero 7 pixels wide and 15 high gives buttons of 25 * 7 + 12 = 187 by 27 pixels.
    const int button_width = kButtonChars * zero.cx + 2 * kButtonPadding;
    const int button_height = zero.cy + 2 * kButtonPadding;
    for (const auto& [id, text] : {std::pair{kInstallId, texts.install_button},
                                   std::pair{kUninstallId, texts.uninstall_button}}) {
      // The margin is added above and below each button, so 10 pixels separate the two.
      y += kButtonMargin;
      // For a child window the menu argument carries the control id, which comes back in
      // WM_COMMAND and WM_DRAWITEM.
      CreateWindowExW(0, L"BUTTON", widen_for_display(text).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                      (kChooserWidth - button_width) / 2, y, button_width, button_height, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                      nullptr);
      y += button_height + kButtonMargin;
    }

    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The dialog's own wait: until a button or the frame's close button has
    // destroyed it.
    MSG msg;
    while (state.alive) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // Zero means a quit message, which is posted again for the outer loop; a negative value is
      // an error. Either way the window is destroyed before its state goes out of scope.
      if (got <= 0) {
        if (got == 0)
          PostQuitMessage(static_cast<int>(msg.wParam));
        if (state.alive)
          DestroyWindow(window);
        break;
      }
      // Provides Tab movement between the buttons. A message it has handled must not be dispatched
      // a second time.
      if (!IsDialogMessageW(window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    handle_pending_messages();
    DeleteObject(label_font);
    DeleteObject(state.button_font);

    // The callbacks come last, with window and fonts already released, so they are free to open
    // boxes of their own.
    if (state.choice == kInstallId)
      on_install();
    if (state.choice == kUninstallId)
      on_uninstall();
  }

  // Created on first use and kept; the returned pointer stays owned by this object.
  Clipboard* clipboard() override {
    if (!clipboard_)
      clipboard_ = make_win32_clipboard(main_);
    return clipboard_.get();
  }

 private:
  Icons icons_;
  WindowState main_state_;
  HWND main_ = nullptr;
  std::unique_ptr<Clipboard> clipboard_;
};

}  // namespace

std::unique_ptr<Ui> make_win32_ui(const UiOptions& options) {
  return std::make_unique<Win32Ui>(options);
}

}  // namespace korvelin::ui
