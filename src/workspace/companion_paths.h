#pragma once
// The family of files beside one input PDF. Started on either the original
// PDF or its masked copy, every command derives the same four paths and so
// finds the same metadata document.
#include <string>

namespace korvelin::workspace {

struct CompanionPaths {
  std::string original_pdf;  // <base>.pdf
  std::string masked_pdf;    // <base>_masked.pdf
  std::string unmasked_pdf;  // <base>_unmasked.pdf
  std::string json_path;     // <base>_metadata.json
  friend bool operator==(const CompanionPaths&, const CompanionPaths&) = default;
};

// The base is `filepath` (UTF-8) with at most one ".pdf" ending and then at
// most one "_masked" ending removed, each matched case-insensitively (full
// lower-casing, so the Kelvin sign counts as k). Everything else is kept
// verbatim: directory, drive, separators, letter case. Pure text work; never
// fails.
CompanionPaths get_base_name_and_paths(const std::string& filepath);

// The last component of a path, as the boxes name a file. On Windows: what
// follows the last '\' or '/', or, with neither, what follows a drive prefix
// such as "C:"; otherwise the whole path. Elsewhere a backslash is part of a
// file's name: what follows the last '/'.
std::string file_name_of(const std::string& path);

}  // namespace korvelin::workspace
