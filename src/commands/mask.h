#pragma once
#include <filesystem>
#include <string>

#include "platform/ui.h"

namespace korvelin::commands {

// The main job: writes <base>_metadata.json and <base>_masked.pdf beside the
// input. Reports every outcome itself.
void run_masking(const std::string& filepath, ui::Ui& ui,
                 const std::filesystem::path& resource_dir);

// Restores the identities into <base>_unmasked.pdf.
void run_unmasking(const std::string& filepath, ui::Ui& ui);

}  // namespace korvelin::commands
