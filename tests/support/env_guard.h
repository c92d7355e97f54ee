#pragma once
// Puts an environment variable back as it was when the test is done.
#include <stdlib.h>

#include <optional>
#include <string>

namespace korvelin::test_support {

// setenv and unsetenv where Windows has neither.
inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");  // an empty value removes the variable there
#else
  ::unsetenv(name);
#endif
}

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = ::getenv(name))
      old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      set_env(name_, old_->c_str());
    } else {
      unset_env(name_);
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace korvelin::test_support
