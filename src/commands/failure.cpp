/*
 * Turns a caught exception into a list of kind and message pairs. Each level is rethrown to
 * recover its type, described, and then followed through the exception nested in it, so the
 * outermost comes first. A kind comes from the program's own error, from a fixed name for a few
 * library types, or from the class name.
 */
#include "commands/failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace korvelin::commands {
namespace {

// The short name of an exception's class: "std::length_error" -> "length_error".
std::string short_class_name(const std::type_info& type) {
  std::string name = type.name();
  int status = 0;
  // The demangled name is allocated with malloc, so std::free has to release it; if demangling
  // fails, the mangled name stays.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && demangled)
    name = demangled.get();
  const auto colon = name.rfind("::");
  if (colon != std::string::npos)
    name = name.substr(colon + 2);
  return name;
}

// The casts also match a level made by std::throw_with_nested, whose real type is a library
// wrapper derived from the thrown one.
FailureLevel describe(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e))
    return {error->kind(), e.what()};
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e))
    return {"OSError", e.what()};
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return {"MemoryError", e.what()};
  if (dynamic_cast<const nlohmann::json::parse_error*>(&e))
    return {"JSONDecodeError", e.what()};
  if (dynamic_cast<const nlohmann::json::type_error*>(&e))
    return {"TypeError", e.what()};
  if (dynamic_cast<const nlohmann::json::out_of_range*>(&e))
    return {"KeyError", e.what()};
  return {short_class_name(typeid(e)), e.what()};
}

void collect(const std::exception_ptr& failure, std::vector<FailureLevel>& levels, int depth) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    levels.push_back(describe(e));
    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    // A null nested pointer must not be rethrown. Depth starts at 0, so at most 65 levels are
    // kept.
    if (nested != nullptr && nested->nested_ptr() != nullptr && depth < 64)
      collect(nested->nested_ptr(), levels, depth + 1);
  } catch (...) {
    levels.push_back({"UnknownError", ""});
  }
}

}  // namespace

std::vector<FailureLevel> failure_chain(const std::exception_ptr& failure) noexcept {
  std::vector<FailureLevel> levels;
  try {
    collect(failure, levels, 0);
  } catch (...) {
    // Only an allocation can fail here; what was gathered is kept.
  }
  if (levels.empty())
    levels.push_back({"UnknownError", ""});
  return levels;
}

}  // namespace korvelin::commands
