#pragma once
// How the mask and unmask commands describe a failure they caught: the
// original failure's kind and message, and the chain of stages it crossed
// (std::throw_with_nested levels, outermost first).
#include <exception>
#include <string>
#include <vector>

namespace korvelin::commands {

struct FailureLevel {
  std::string kind;     // "FzErrorGeneric", "OSError", "Stage", ...
  std::string message;  // the level's own text, possibly empty
};

// The levels of `failure`, from the outermost (where the command caught it)
// to the innermost (where it began). Never empty; never throws.
std::vector<FailureLevel> failure_chain(const std::exception_ptr& failure) noexcept;

// The kind of a failure that a stage marks as the step it crossed.
inline constexpr const char* kStageKind = "Stage";

}  // namespace korvelin::commands
