#pragma once
// The metadata document <base>_metadata.json: numbering the grouped entities
// into mask codes, the byte-exact serialisation, writing it so that no reader
// ever sees a partial file, and reading it back for the unmask command and
// the privacy report.
//
// The document is kept as an ordered JSON value whose member order is the
// order of the file; every string in it is UTF-8.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace korvelin::workspace {

using Document = nlohmann::ordered_json;

// Error kinds thrown by this module (korvelin::Error::kind()).
inline constexpr const char* kJsonDecodeError = "JSONDecodeError";          // not JSON, or a BOM
inline constexpr const char* kUtf8Error = "Utf8Error";                      // not UTF-8
inline constexpr const char* kMetadataFormatError = "MetadataFormatError";  // JSON, wrong shape
inline constexpr const char* kOsError = "OSError";                          // file system

#ifdef _WIN32
inline constexpr std::string_view kPlatformLineEnd = "\r\n";
#else
inline constexpr std::string_view kPlatformLineEnd = "\n";
#endif

// The document is the key to every identity in the masked PDF: it is
// written kPrivateFileMode. Outputs that carry no identities take
// kDefaultFileMode.
using platform::kDefaultFileMode;
using platform::kPrivateFileMode;

// "Sözleşme Taslağı 2.pdf" -> "S_ZLE_ME_TASLA___2". `original_pdf_path` is UTF-8.
std::string derive_document_id(const std::string& original_pdf_path);

// Numbers the groups (one counter per upper-cased category over the whole
// document) and builds the document with its three record shapes.
Document format_and_assign_ids(const nlohmann::ordered_json& grouped, const std::string& doc_id);

// The exact bytes of the file: two-blank indentation, "[]" for empty arrays,
// non-ASCII raw, only the JSON escapes needed, no final line break; every
// line break of the layout written as `line_end`.
std::string serialize_metadata(const Document& document,
                               std::string_view line_end = kPlatformLineEnd);

// Files written whole beside their target and renamed into place (see
// platform/files.h): the metadata document, the masked PDF and the logs.
using platform::StagedFile;
using platform::write_file_atomically;

// serialize_metadata + write_file_atomically with kPrivateFileMode.
void write_metadata_file(const std::filesystem::path& path, const Document& document);

// Parses the bytes of a metadata document: a leading byte-order mark is
// rejected (JSONDecodeError), the bytes must be UTF-8 (Utf8Error) holding one
// JSON value (JSONDecodeError) that is an object (MetadataFormatError).
Document parse_metadata(std::string_view bytes);
// Reads the whole file (OSError) and parses it as above.
Document read_metadata_file(const std::filesystem::path& path);

// What the unmask command puts back: each mask code with the value to put in
// its place, in the order entities, date_entities, indirect_identifiers.
struct RestoreItem {
  std::u32string mask;
  std::u32string value;
  friend bool operator==(const RestoreItem&, const RestoreItem&) = default;
};

// The value is `canonical_value` when the record has that member (even when
// it is empty or null), otherwise `value`, otherwise empty; null counts as
// empty. Records are left out when the value is empty or whitespace only,
// when `mask` is missing, empty or not a string, or when the chosen value is
// neither a string nor null (only a hand-edited file has those).
// A missing list counts as empty. Throws MetadataFormatError when a list is
// present but not an array, or one of its items is not an object.
std::vector<RestoreItem> restore_items(const Document& document);

// Replaces every occurrence of each item's mask code by its value, item by
// item, on the running text (literal, case-sensitive, left to right).
std::u32string restore_text(std::u32string_view text, const std::vector<RestoreItem>& items);

// The record counts of the privacy report.
struct RecordCounts {
  std::size_t entities = 0;
  std::size_t dates = 0;
  std::size_t indirect = 0;
  std::size_t total() const { return entities + dates + indirect; }
};

// A missing list counts 0. Throws MetadataFormatError when a list is present
// but is not an array (null, a number, a boolean, a string or an object): the
// document is damaged and a count would mislead.
RecordCounts count_records(const Document& document);

}  // namespace korvelin::workspace
