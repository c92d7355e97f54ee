#pragma once
// The metadata document <base>_metadata.json: numbering the grouped entities
// into mask codes, the byte-exact serialisation, writing it so that no reader
// ever sees a partial file, and reading a stored one back for the unmask
// command and the privacy report. This is the one place where the document
// is JSON; a stored document that is damaged is reported here, as it is read.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/alias_group.h"
#include "core/error.h"
#include "core/metadata_document.h"
#include "platform/files.h"

namespace korvelin::workspace {

// Error kinds thrown by this module (korvelin::Error::kind()).
inline constexpr ErrorKind kJsonDecodeError = ErrorKind::json_decode;          // not JSON, or a BOM
inline constexpr ErrorKind kUtf8Error = ErrorKind::utf8;                       // not UTF-8
inline constexpr ErrorKind kMetadataFormatError = ErrorKind::metadata_format;  // JSON, wrong shape
inline constexpr ErrorKind kOsError = ErrorKind::os_error;                     // file system

// A line feed on every system, Windows included: the document is written in
// binary, so one written on Windows has the same bytes as one written on
// Linux and moves between them unchanged.
inline constexpr std::string_view kPlatformLineEnd = "\n";

// The document is the key to every identity in the masked PDF: it is
// written kPrivateFileMode. Outputs that carry no identities take
// kDefaultFileMode.
using platform::kDefaultFileMode;
using platform::kPrivateFileMode;

// "Sözleşme Taslağı 2.pdf" -> "S_ZLE_ME_TASLA___2". `original_pdf_path` is UTF-8.
std::string derive_document_id(const std::string& original_pdf_path);

// Numbers the groups, list by list (one counter per category over the whole
// document), into the document's records.
MetadataDocument format_and_assign_ids(const GroupedEntities& grouped, const std::string& doc_id);

// The exact bytes of the file: two-blank indentation, "[]" for empty arrays,
// non-ASCII raw, only the JSON escapes needed, no final line break; every
// line break of the layout written as `line_end`.
std::string serialize_metadata(const MetadataDocument& document,
                               std::string_view line_end = kPlatformLineEnd);

// Files written whole beside their target and renamed into place (see
// platform/files.h): the metadata document, the masked PDF and the logs.
using platform::StagedFile;
using platform::write_file_atomically;

// serialize_metadata + write_file_atomically with kPrivateFileMode.
void write_metadata_file(const std::filesystem::path& path, const MetadataDocument& document);

// Reading a stored document. Every reader first checks the bytes: a leading
// byte-order mark is rejected (JSONDecodeError), the bytes must be UTF-8
// (Utf8Error) holding one JSON value (JSONDecodeError) nested no deeper than
// 64 levels and naming no member twice in one object (JSONDecodeError: the
// reader is strict) that is an object (MetadataFormatError). A missing list counts as empty; a list
// that is present but is not an array is a MetadataFormatError.

// What the unmask command puts back, in the order entities, date_entities,
// indirect_identifiers, and the records it cannot restore from.
struct RestorePlan {
  std::vector<RestoreItem> items;
  // The records passed over because their `mask` is missing, not a string,
  // empty or not shaped like a mask code (a mask of " " or "e" would stand
  // for every blank or e), or their value is neither a string nor null:
  // "entities[3]", in document order. Only a hand-edited file has those.
  std::vector<std::string> skipped;
};

// The value is `canonical_value` when the record has that member (even when
// it is empty or null), otherwise `value`, otherwise empty; null counts as
// empty. A record whose value is empty or whitespace only is left out
// quietly: its code stays in the text, where restoring reports it. Throws
// MetadataFormatError for a record that is not an object.
RestorePlan parse_restore_items(std::string_view bytes);
RestorePlan read_restore_items(const std::filesystem::path& path);

// The record counts of the privacy report; the records themselves are not
// looked at. A list that is not an array (null, a number, a boolean, a string
// or an object) is a MetadataFormatError: the document is damaged and a
// count would mislead.
RecordCounts parse_record_counts(std::string_view bytes);
RecordCounts read_record_counts(const std::filesystem::path& path);

// The read_* forms read the whole file first (OSError).

}  // namespace korvelin::workspace
