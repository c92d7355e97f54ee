// The registry seam on Windows: the current user's hive itself.
#include <string_view>

#include "platform/process_win32.h"
#include "platform/registry.h"
#include "platform/win32_text.h"

namespace korvelin::platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& key, LSTATUS status) {
  throw Error(ErrorKind::os_error, what + " HKEY_CURRENT_USER\\" + key + ": " +
                                       win32::error_message(static_cast<DWORD>(status)));
}

class KeyHandle {
 public:
  KeyHandle() = default;
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  ~KeyHandle() {
    if (key_ != nullptr)
      RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Only fixed keys reach the command line of `reg`; anything that the
// command shell could read as syntax is refused rather than quoted.
void check_shell_safe(const std::string& key) {
  constexpr std::string_view unsafe = "\"%!^&|<>()";
  for (unsigned char c : key)
    if (c < 0x20 || unsafe.find(static_cast<char>(c)) != std::string_view::npos)
      throw Error(ErrorKind::registry, "the key \"" + key + "\" cannot be passed to reg");
  if (key.empty())
    throw Error(ErrorKind::registry, "an empty key cannot be deleted");
}

class WindowsRegistry final : public Registry {
 public:
  void set_string(const std::string& key, const std::string& name,
                  const std::string& data) override {
    const std::wstring wide_key = win32::widen(key);
    const std::wstring wide_name = win32::widen(name);
    const std::wstring wide_data = win32::widen(data);
    KeyHandle handle;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, wide_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, handle.out(), nullptr);
    if (status != ERROR_SUCCESS)
      fail("cannot create or open", key, status);
    const auto bytes = static_cast<DWORD>((wide_data.size() + 1) * sizeof(wchar_t));
    status = RegSetValueExW(handle.get(), name.empty() ? nullptr : wide_name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(wide_data.c_str()), bytes);
    if (status != ERROR_SUCCESS)
      fail("cannot set \"" + (name.empty() ? std::string("(default)") : name) + "\" in", key,
           status);
  }

  bool key_exists(const std::string& key) override {
    const std::wstring wide_key = win32::widen(key);
    KeyHandle handle;
    const LSTATUS status =
        RegOpenKeyExW(HKEY_CURRENT_USER, wide_key.c_str(), 0, KEY_QUERY_VALUE, handle.out());
    if (status == ERROR_SUCCESS)
      return true;
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
      return false;
    // Access denied and the like: the key is there, it just cannot be read.
    if (status == ERROR_ACCESS_DENIED)
      return true;
    fail("cannot look for", key, status);
  }

  // Removal goes through `reg` and the command shell, with both output
  // streams discarded; its exit status says nothing useful (a key that was
  // never there fails too), so callers look for the key afterwards.
  void delete_tree(const std::string& key) override {
    check_shell_safe(key);
    (void)run_shell_command("reg delete \"HKCU\\" + key + "\" /f >nul 2>&1");
  }
};

}  // namespace

std::unique_ptr<Registry> make_registry() {
  return std::make_unique<WindowsRegistry>();
}

}  // namespace korvelin::platform
