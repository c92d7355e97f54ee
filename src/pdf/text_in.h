#pragma once
// PDF text in: the plain text of every page (MuPDF's structured text with its
// default options, written out as plain text), each page followed by one
// line feed.
//
// Failures are korvelin::Error with MuPDF's error kind ("FzErrorGeneric",
// "FzErrorSyntax", ...) and message.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"

namespace korvelin::pdf {

// A document that needs a password: it opens, but shows no page's text.
inline constexpr ErrorKind kPasswordProtectedKind = ErrorKind::pdf_password;
inline constexpr const char* kPasswordProtectedMessage =
    "PDF parola korumalı; parolayı kaldırıp tekrar deneyin";

// A page beyond the bounds of the work one page may take: more than
// kMaxCharactersPerPage characters shown, or more memory than MuPDF's budget
// (detail::memory_budget). A dense A4 page shows about 10,000, one with a
// second, hidden text layer twice that.
inline constexpr std::size_t kMaxCharactersPerPage = 100'000;
inline constexpr ErrorKind kTooComplexKind = ErrorKind::pdf_too_complex;
inline constexpr const char* kTooComplexMessage = "PDF çok karmaşık";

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

// The pages (from 1) of which images cover at least half: on a page that
// gives no text, a scan. Reads the document afresh; its failures are those of
// extract_pdf_pages.
std::vector<int> image_pages(const std::filesystem::path& pdf_path);

}  // namespace korvelin::pdf
