#pragma once
// The checksum manifest that the model pipeline ships in the model folder
// (SHA256SUMS, the format of `sha256sum`): damaged weights load and run and
// find nothing, so a folder that carries a manifest is checked against it
// before anything in it is read. A folder without one (a user's own model)
// is taken as it is.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::detect {

inline constexpr const char* kChecksumManifestName = "SHA256SUMS";

// The SHA-256 digest of `bytes`, as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);
// The same over a whole file, read in pieces. Throws korvelin::Error
// ("OSError") when the file cannot be read.
std::string sha256_file_hex(const std::filesystem::path& file);

struct ManifestEntry {
  std::string digest;  // 64 lower-case hexadecimal digits
  std::string name;    // a file name inside the folder
};

// The lines of a manifest: "<digest>  <name>" or "<digest> *<name>". Throws
// korvelin::Error(ErrorKind::model) for a line of any other shape and for a name
// that leaves the folder.
std::vector<ManifestEntry> parse_checksum_manifest(std::string_view text);

// When `folder` holds SHA256SUMS: every file it lists must exist and match,
// and it must list each of `required` (the files the bundle reads).
// Throws korvelin::Error(ErrorKind::model) naming the first file that does not.
void verify_model_folder(const std::filesystem::path& folder,
                         const std::vector<std::string>& required);

}  // namespace korvelin::detect
