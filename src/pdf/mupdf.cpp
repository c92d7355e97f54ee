#include "pdf/mupdf.h"

#include <string>

#include "core/error.h"

namespace korvelin::pdf::detail {
namespace {

ErrorKind kind_of(int code) {
  switch (code) {
    case FZ_ERROR_MEMORY:
      return ErrorKind::fz_memory;
    case FZ_ERROR_SYNTAX:
      return ErrorKind::fz_syntax;
    case FZ_ERROR_MINOR:
      return ErrorKind::fz_minor;
    case FZ_ERROR_TRYLATER:
      return ErrorKind::fz_try_later;
    case FZ_ERROR_ABORT:
      return ErrorKind::fz_abort;
    case FZ_ERROR_REPAIRED:
      return ErrorKind::fz_repaired;
    default:
      return ErrorKind::fz_generic;
  }
}

void ignore_message(void*, const char*) {}

}  // namespace

void throw_caught(fz_context* ctx) {
  const ErrorKind kind = kind_of(fz_caught(ctx));
  const std::string message = fz_caught_message(ctx);
  throw Error(kind, message);
}

Context::Context() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
  if (ctx_ == nullptr)
    throw Error(ErrorKind::fz_memory, "cannot create MuPDF context");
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
