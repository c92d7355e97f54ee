#pragma once
// PDF text out: a text-only PDF, A4, one column of 10 pt text with lines
// 5 mm apart from the top of the first page. The font is
// C:\Windows\Fonts\arial.ttf when that file exists (embedded as "ArialTR"),
// otherwise MuPDF's built-in Helvetica, which embeds a full Latin font with
// ğ ı İ ş, so that every Turkish letter comes back through extraction.
//
// Failures are korvelin::Error with MuPDF's error kind and message, or
// "OSError" for the file system.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::pdf {

// Writes `text` as a new PDF at `output_path`, created or replaced. The PDF is
// built in memory, written to a temporary file in the same folder and renamed
// into place, so a failure leaves an existing file there unchanged.
void create_text_pdf(const std::filesystem::path& output_path, std::u32string_view text);

// The font file used when it exists: the fixed Windows path, not the font
// folder the system reports.
inline constexpr const char* kWindowsArialPath = R"(C:\Windows\Fonts\arial.ttf)";

// The fixed layout.
struct TextPdfLayout {
  static constexpr double page_width_mm = 210.0;  // A4
  static constexpr double page_height_mm = 297.0;
  static constexpr double margin_mm = 10.0;  // on every side
  static constexpr double font_size_pt = 10.0;
  static constexpr double line_height_mm = 5.0;
};

// The font that create_text_pdf uses on this machine: the Windows Arial when
// it exists, otherwise none (the built-in Helvetica).
std::optional<std::filesystem::path> default_truetype_font();

// create_text_pdf with the font chosen by the caller (tests use a TrueType
// file of a Linux package).
void create_text_pdf(const std::filesystem::path& output_path, std::u32string_view text,
                     const std::optional<std::filesystem::path>& truetype_font);

// The PDF bytes of `text`: with `truetype_font` that TrueType file is embedded
// under "ArialTR", without it the built-in Helvetica. Touches no file but the
// font.
std::string render_text_pdf(std::u32string_view text,
                            const std::optional<std::filesystem::path>& truetype_font);

// The lines the renderer sets for `text` with that font, after wrapping at the
// cell width: every line feed starts a line, a long line breaks at its last
// blank before the margin, a longer word breaks inside but never inside a
// mask code such as [KISI_001].
std::vector<std::u32string> wrap_text_lines(
    std::u32string_view text, const std::optional<std::filesystem::path>& truetype_font);

}  // namespace korvelin::pdf
