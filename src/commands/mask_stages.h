#pragma once
// The names under which the error log lists the mask command's steps: the
// command itself, then the step a failure crossed (see failure_report).
namespace korvelin::commands::stage {

inline constexpr const char* kRunMasking = "run_masking";
inline constexpr const char* kCheckOutputFolder = "check_output_folder";
inline constexpr const char* kLoadModelBundle = "load_model_bundle";
inline constexpr const char* kExtractPdfText = "extract_pdf_text";
inline constexpr const char* kGetDraftEntities = "get_draft_entities_onnx";
inline constexpr const char* kGrouping = "deterministic_grouping_to_json";
inline constexpr const char* kDeriveDocumentId = "derive_document_id";
inline constexpr const char* kFormatAndAssignIds = "format_and_assign_ids";
inline constexpr const char* kWriteMetadata = "write_metadata";
inline constexpr const char* kApplyMasking = "apply_masking_from_json";
inline constexpr const char* kCreateTextPdf = "create_text_pdf";
inline constexpr const char* kCommitOutputs = "commit_outputs";

}  // namespace korvelin::commands::stage
