#pragma once
// PDFs built to break a reader: a password, pages whose text is shifted out
// of any language, and a page that shows an endless run of characters.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "pdf/text_out.h"
#include "text/unicode.h"

namespace korvelin::test_support {

// A whole PDF of one page whose content stream is `content`, with Helvetica
// as /F1; the cross-reference table is exact.
inline std::string pdf_with_content(std::string_view content) {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) +
          "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::string xref = "xref\n0 6\n0000000000 65535 f \n";
  int number = 1;
  for (const std::string& object : objects) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
    xref += entry;
    pdf += std::to_string(number++) + " 0 obj\n" + object + "\nendobj\n";
  }
  const std::size_t at = pdf.size();
  pdf +=
      xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
  return pdf;
}

// The content of a page that one grey image covers whole, as a scanner
// leaves it (pdf_with_content's page is 595 x 842).
inline constexpr const char* kFullPageImage =
    "q 595 0 0 842 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 ID abcd EI Q";

// One page that shows `runs` times a run of `length` characters, each run
// over the one before, or (with `overlapping` false) a little beside it.
inline std::string pdf_with_overlapping_runs(int runs, int length, bool overlapping = true) {
  std::string content = "BT /F1 10 Tf\n";
  const std::string run = "72 700 Td (" + std::string(static_cast<std::size_t>(length), 'A') +
                          (overlapping ? ") Tj -72 -700 Td\n" : ") Tj -72 -699.9 Td\n");
  for (int i = 0; i < runs; ++i)
    content += run;
  content += "ET";
  return pdf_with_content(content);
}

// The text-only PDF of `text`, encrypted (AES-256) with the user password
// `password`.
inline std::string encrypted_pdf(std::u32string_view text, const char* password) {
  const std::string plain = pdf::render_text_pdf(text, std::nullopt);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  std::string out;
  fz_buffer* source = nullptr;
  fz_stream* stream = nullptr;
  pdf_document* doc = nullptr;
  fz_buffer* target = nullptr;
  fz_output* sink = nullptr;
  bool failed = false;
  fz_var(source);
  fz_var(stream);
  fz_var(doc);
  fz_var(target);
  fz_var(sink);
  fz_var(failed);
  const std::string options = std::string("encrypt=aes-256,user-password=") + password +
                              ",owner-password=" + password + "-sahibi";
  fz_try(ctx) {
    source = fz_new_buffer_from_copied_data(
        ctx, reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    stream = fz_open_buffer(ctx, source);
    doc = pdf_open_document_with_stream(ctx, stream);
    target = fz_new_buffer(ctx, plain.size() * 2);
    sink = fz_new_output_with_buffer(ctx, target);
    pdf_write_options opts = pdf_default_write_options;
    pdf_parse_write_options(ctx, &opts, options.c_str());
    pdf_write_document(ctx, doc, sink, &opts);
    fz_close_output(ctx, sink);
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, target, &data);
    out.assign(reinterpret_cast<const char*>(data), size);
  }
  fz_always(ctx) {
    fz_drop_output(ctx, sink);
    fz_drop_buffer(ctx, target);
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    fz_drop_buffer(ctx, source);
  }
  fz_catch(ctx) failed = true;
  fz_drop_context(ctx);
  if (failed)
    throw std::runtime_error("cannot encrypt the PDF");
  return out;
}

// `text` as a font without a usable Unicode mapping gives it back: every
// visible character moved by `offset` code points.
inline std::u32string shifted(std::u32string_view text, int offset) {
  std::u32string out(text);
  for (char32_t& c : out)
    if (!text::is_space(c))
      c = static_cast<char32_t>(static_cast<int>(c) + offset);
  return out;
}

}  // namespace korvelin::test_support
