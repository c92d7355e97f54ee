/*
 * Turns a caught exception into a list of named levels, and that list into the short text for the
 * user. failure_chain() rethrows the exception and follows its nested causes inwards, with
 * describe() naming each level; summarize() then reads the list from the outside in. Levels carry
 * their kind as text, so the tests on a level compare names, not enumerators.
 */
#include "core/failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace korvelin {
namespace {

// The short name of an exception's class: "std::length_error" -> "length_error".
std::string short_class_name(const std::type_info& type) {
  std::string name = type.name();
  int status = 0;
  // The demangler returns a buffer from malloc, hence std::free as the deleter. When it fails, the
  // mangled name is kept.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && demangled)
    name = demangled.get();
  const auto colon = name.rfind("::");
  if (colon != std::string::npos)
    name = name.substr(colon + 2);
  return name;
}

FailureLevel level(ErrorKind kind, const std::exception& e) {
  return {std::string(kind_name(kind)), e.what()};
}

// Errors of the standard library and of the JSON reader that reach a command
// as they are get the names of the kinds they are.
FailureLevel describe(const std::exception& e) {
  // An Error thrown through std::throw_with_nested has a type derived from Error, so this cast
  // still finds its kind.
  if (const auto* error = dynamic_cast<const Error*>(&e))
    return level(error->kind(), e);
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e))
    return level(ErrorKind::os_error, e);
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return level(ErrorKind::memory, e);
  if (dynamic_cast<const nlohmann::json::parse_error*>(&e))
    return level(ErrorKind::json_decode, e);
  if (dynamic_cast<const nlohmann::json::type_error*>(&e))
    return level(ErrorKind::type, e);
  if (dynamic_cast<const nlohmann::json::out_of_range*>(&e))
    return level(ErrorKind::key, e);
  return {short_class_name(typeid(e)), e.what()};
}

void collect(const std::exception_ptr& failure, std::vector<FailureLevel>& levels, int depth) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    levels.push_back(describe(e));
    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    // The nested pointer is null when std::throw_with_nested ran with no exception in flight, and
    // a null pointer must not be rethrown. The depth limit ends the recursion after 65 levels, 0
    // to 64.
    if (nested != nullptr && nested->nested_ptr() != nullptr && depth < 64)
      collect(nested->nested_ptr(), levels, depth + 1);
  } catch (...) {
    levels.push_back({std::string(kind_name(ErrorKind::unknown)), ""});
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
    levels.push_back({std::string(kind_name(ErrorKind::unknown)), ""});
  return levels;
}

bool FailureLevel::is_stage() const {
  return kind == kind_name(ErrorKind::stage);
}

bool FailureLevel::is_context() const {
  return kind == kind_name(ErrorKind::context);
}

bool FailureLevel::speaks_to_the_user() const {
  // Maps the name back to its kind. The loop ends at `context`, which must stay the last
  // enumerator or later kinds would be missed; a name that no kind has gives false.
  for (int k = 0; k <= static_cast<int>(ErrorKind::context); ++k) {
    const auto candidate = static_cast<ErrorKind>(k);
    if (kind == kind_name(candidate))
      return korvelin::speaks_to_the_user(candidate);
  }
  return false;
}

FailureSummary summarize(const std::vector<FailureLevel>& chain) {
  FailureSummary summary;
  bool first = true;
  // For example, the levels Stage "read", Context "a.pdf" and OSError "denied" give the kind
  // "OSError" and the message "a.pdf: denied".
  for (const FailureLevel& l : chain) {
    if (l.is_stage())
      continue;
    if (summary.kind.empty() && !l.is_context())
      summary.kind = l.kind;
    if (!first)
      summary.message += ": ";
    summary.message += l.message;
    first = false;
    if (l.speaks_to_the_user())
      break;
  }
  // A chain of stages and contexts alone names its innermost level.
  if (summary.kind.empty() && !chain.empty())
    return {chain.back().kind, chain.back().message};
  return summary;
}

}  // namespace korvelin
