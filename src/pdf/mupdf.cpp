#include "pdf/mupdf.h"

#include <string>

#include "core/error.h"

namespace korvelin::pdf::detail {
namespace {

std::string kind_of(int code) {
  switch (code) {
    case FZ_ERROR_MEMORY:
      return "FzErrorMemory";
    case FZ_ERROR_SYNTAX:
      return "FzErrorSyntax";
    case FZ_ERROR_MINOR:
      return "FzErrorMinor";
    case FZ_ERROR_TRYLATER:
      return "FzErrorTryLater";
    case FZ_ERROR_ABORT:
      return "FzErrorAbort";
    case FZ_ERROR_REPAIRED:
      return "FzErrorRepaired";
    default:
      return "FzErrorGeneric";
  }
}

void ignore_message(void*, const char*) {}

}  // namespace

void throw_caught(fz_context* ctx) {
  std::string kind = kind_of(fz_caught(ctx));
  std::string message = fz_caught_message(ctx);
  throw Error(std::move(kind), message);
}

Context::Context() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
  if (ctx_ == nullptr)
    throw Error("FzErrorMemory", "cannot create MuPDF context");
  // MuPDF would print every error and warning on standard error; errors
  // reach the caller as exceptions, and warnings (a repaired xref) are not
  // the user's concern.
  fz_set_error_callback(ctx_, &ignore_message, nullptr);
  fz_set_warning_callback(ctx_, &ignore_message, nullptr);
}

Context::~Context() {
  fz_drop_context(ctx_);
}

}  // namespace korvelin::pdf::detail
