#pragma once
// The one reader of a failure's chain: the levels that
// std::throw_with_nested left, for the error log, and what the boxes and
// console lines name of it.
#include <exception>
#include <string>
#include <vector>

namespace korvelin {

struct FailureLevel {
  std::string kind;     // "FzErrorGeneric", "OSError", "Stage", ...
  std::string message;  // the level's own text, possibly empty
  bool is_stage() const;
  bool is_context() const;
  // A level told in a sentence of this program's own (speaks_to_the_user).
  bool speaks_to_the_user() const;
};

// The levels of `failure`, from the outermost (where the command caught it)
// to the innermost (where it began). Never empty; never throws.
std::vector<FailureLevel> failure_chain(const std::exception_ptr& failure) noexcept;

// The failure as a box or a line names it: the kind of the outermost level
// that is neither a stage nor a context (the component whose failure it is),
// and the messages of every level from there on inwards, contexts included,
// joined by ": " (what was being done, then what went wrong). The messages
// end with a level that speaks to the user: what lies below it (a library's
// own text) is for the error log only.
struct FailureSummary {
  std::string kind;
  std::string message;
};
FailureSummary summarize(const std::vector<FailureLevel>& chain);

}  // namespace korvelin
