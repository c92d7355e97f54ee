// The registry seam on Windows: the current user's hive itself.
#include <string>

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

  // The key and everything below it, through the API: nothing is handed to
  // a command shell, and no `reg` found in the current folder can stand in
  // for the system's. A key that is not there is no failure; callers look
  // for the key afterwards either way.
  void delete_tree(const std::string& key) override {
    if (key.empty())
      throw Error(ErrorKind::registry, "an empty key cannot be deleted");
    const std::wstring wide_key = win32::widen(key);
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, wide_key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_PATH_NOT_FOUND)
      fail("cannot delete", key, status);
  }
};

}  // namespace

std::unique_ptr<Registry> make_registry() {
  return std::make_unique<WindowsRegistry>();
}

}  // namespace korvelin::platform
