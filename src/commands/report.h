#pragma once
// The privacy report: how many entities, dates and indirect identifiers the
// mask command recorded in a PDF's metadata document. Reads only that
// document and writes nothing.
#include <string>

#include "core/metadata_document.h"
#include "platform/ui.h"

namespace korvelin::commands {

// Every outcome goes to the user through `ui`; a failure's description is
// also written as one line on standard output before its error box.
void run_report(const std::string& filepath, ui::Ui& ui);

// The nine-line summary shown in the information box; `file_name` is the
// file name of the path the report was started with.
std::string report_summary(const std::string& file_name, const RecordCounts& counts);

}  // namespace korvelin::commands
