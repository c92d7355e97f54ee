#pragma once
// The pieces of the mask and unmask commands that tests reach directly.
#include <filesystem>
#include <string>
#include <vector>

#include "commands/failure.h"

namespace korvelin::commands {

// Whether `filepath` names a masked PDF: its companion base lost a
// "_masked" ending (rapor_masked.pdf, RAPOR_MASKED.PDF, rapor_masked).
bool is_masked_pdf_path(const std::string& filepath);

// korvelin_error.log in the folder of `filepath`, made absolute against the
// current folder with "." and ".." resolved.
std::filesystem::path error_log_path(const std::string& filepath);

// The text of the error log.
std::string failure_report(const std::string& filepath, const std::vector<FailureLevel>& chain,
                           const std::string& timestamp);

}  // namespace korvelin::commands
