#pragma once
// The one exception type that stages throw: the kind of the failure and the
// failing component's own message. Stages that cross a boundary wrap what
// they catch with std::throw_with_nested(Error(...)), so that the error log
// can list the chain (core/failure.h walks it).
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvelin {

// What failed. The error log and the error box show a kind by its name:
// the name of the error type of the failing component (the file system,
// MuPDF, the inference runtime, the JSON reader, ...).
enum class ErrorKind : std::uint8_t {
  os_error,
  file_not_found,
  memory,
  type,
  key,
  json_decode,
  utf8,
  unicode,
  regex,
  tokenizer,
  ort,
  ocr,
  metadata_format,
  model,
  registry,
  registry_file,
  fz_generic,
  fz_memory,
  fz_syntax,
  fz_minor,
  fz_try_later,
  fz_abort,
  fz_repaired,
  // Failures told in this program's own Turkish sentence (what is wrong
  // with which file, and what to do); a library's text that caused one
  // stays below it in the chain, for the error log.
  pdf_password,
  pdf_too_complex,
  pdf_unreadable,
  pdf_read,
  model_folder,
  model_run,
  output,
  metadata,
  unknown,
  // A step of a command that the failure crossed: the message is the step's
  // name, and the kind never shows in a box.
  stage,
  // What was being done where the failure crossed a boundary (the file
  // being read): the message leads the cause's message in the box, and the
  // kind is the cause's.
  context,
};

// The names, one per kind.
constexpr std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::os_error:
      return "OSError";
    case ErrorKind::file_not_found:
      return "FileNotFoundError";
    case ErrorKind::memory:
      return "MemoryError";
    case ErrorKind::type:
      return "TypeError";
    case ErrorKind::key:
      return "KeyError";
    case ErrorKind::json_decode:
      return "JSONDecodeError";
    case ErrorKind::utf8:
      return "Utf8Error";
    case ErrorKind::unicode:
      return "UnicodeError";
    case ErrorKind::regex:
      return "RegexError";
    case ErrorKind::tokenizer:
      return "TokenizerError";
    case ErrorKind::ort:
      return "OrtException";
    case ErrorKind::ocr:
      return "OcrError";
    case ErrorKind::metadata_format:
      return "MetadataFormatError";
    case ErrorKind::model:
      return "ModelError";
    case ErrorKind::registry:
      return "RegistryError";
    case ErrorKind::registry_file:
      return "RegistryFileError";
    case ErrorKind::fz_generic:
      return "FzErrorGeneric";
    case ErrorKind::fz_memory:
      return "FzErrorMemory";
    case ErrorKind::fz_syntax:
      return "FzErrorSyntax";
    case ErrorKind::fz_minor:
      return "FzErrorMinor";
    case ErrorKind::fz_try_later:
      return "FzErrorTryLater";
    case ErrorKind::fz_abort:
      return "FzErrorAbort";
    case ErrorKind::fz_repaired:
      return "FzErrorRepaired";
    case ErrorKind::pdf_password:
      return "PdfPasswordError";
    case ErrorKind::pdf_too_complex:
      return "PdfTooComplexError";
    case ErrorKind::pdf_unreadable:
      return "UnreadablePdfError";
    case ErrorKind::pdf_read:
      return "PdfReadError";
    case ErrorKind::model_folder:
      return "ModelFolderError";
    case ErrorKind::model_run:
      return "ModelRunError";
    case ErrorKind::output:
      return "OutputError";
    case ErrorKind::metadata:
      return "MetadataError";
    case ErrorKind::unknown:
      return "UnknownError";
    case ErrorKind::stage:
      return "Stage";
    case ErrorKind::context:
      return "Context";
  }
  return "UnknownError";
}

// Whether a failure of `kind` is told in a sentence of this program's own,
// which a box shows alone: the causes below it are for the error log.
constexpr bool speaks_to_the_user(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::model:
    case ErrorKind::pdf_password:
    case ErrorKind::pdf_too_complex:
    case ErrorKind::pdf_unreadable:
    case ErrorKind::pdf_read:
    case ErrorKind::model_folder:
    case ErrorKind::model_run:
    case ErrorKind::output:
    case ErrorKind::metadata:
      return true;
    default:
      return false;
  }
}

inline std::ostream& operator<<(std::ostream& out, ErrorKind kind) {
  return out << kind_name(kind);
}

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const noexcept { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace korvelin
