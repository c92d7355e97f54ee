#pragma once
// The one exception type that stages throw. It carries a short kind (the name
// of the failing component's error type, e.g. "FzErrorFormat", "OrtException",
// "JsonParseError", "Utf8Error", "OSError") and the component's own message.
// Stages that cross a boundary wrap what they catch with
// std::throw_with_nested(Error(...)) so the error log can show the chain.
#include <stdexcept>
#include <string>
#include <utility>

namespace korvelin {

class Error : public std::runtime_error {
 public:
  Error(std::string kind, const std::string& message)
      : std::runtime_error(message), kind_(std::move(kind)) {}
  const std::string& kind() const noexcept { return kind_; }

 private:
  std::string kind_;
};

}  // namespace korvelin
