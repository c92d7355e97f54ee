#pragma once
// PDF text in and out, both directions through MuPDF.
//
// Reading: the plain text of every page (MuPDF's structured text with its
// default options, written out as plain text), each page followed by one
// line feed.
//
// Writing: a text-only PDF, A4, one column of 10 pt text with lines 5 mm apart
// from the top of the first page. The font is C:\Windows\Fonts\arial.ttf when
// that file exists (embedded as "ArialTR"), otherwise MuPDF's built-in
// Helvetica, which embeds a full Latin font with ğ ı İ ş, so that every
// Turkish letter comes back through extraction.
//
// Failures are korvelin::Error with MuPDF's error kind ("FzErrorGeneric",
// "FzErrorSyntax", ...) and message, or "OSError" for the file system.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::workspace {

std::u32string extract_pdf_text(const std::filesystem::path& pdf_path);

// extract_pdf_text page by page: `take` gets the text of each page, its line
// feed included, in page order on the calling thread, and returns false to
// end the extraction early. With `threads` > 1 up to that many threads
// extract pages at once, each with a MuPDF context and a copy of the
// document of its own; the pages taken and the failure thrown are still
// those of the extraction on one thread: a failing page is thrown after every
// page before it has been taken. No thread outlives the call.
void extract_pdf_pages(const std::filesystem::path& pdf_path,
                       const std::function<bool(std::u32string&&)>& take, unsigned threads = 1);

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

}  // namespace korvelin::workspace
