#pragma once
// Scans made by the tests: a text PDF's pages drawn in grey, each written as
// a page that holds that image alone, as a scanner leaves a document.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvelin::test_support {

// A whole PDF whose page i (595 x 842, Helvetica as /F1) has the content
// stream `contents[i]`; the cross-reference table is exact.
inline std::string pdf_with_pages(const std::vector<std::string>& contents) {
  const std::size_t pages = contents.size();
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  for (std::size_t i = 0; i < pages; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                      std::to_string(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    objects.push_back("<< /Length " + std::to_string(contents[i].size()) + " >>\nstream\n" +
                      contents[i] + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  int number = 1;
  for (const std::string& object : objects) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
    xref += entry;
    pdf += std::to_string(number++) + " 0 obj\n" + object + "\nendobj\n";
  }
  const std::size_t at = pdf.size();
  pdf += xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
  return pdf;
}

// The content of a page that one image of the grey value `grey` covers
// whole: a 1 x 1 inline image, scaled over the page.
inline std::string full_page_grey(unsigned char grey) {
  return std::string("q 595 0 0 842 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID ") +
         static_cast<char>(grey) + " EI Q";
}

// `pdf` (a whole PDF's bytes) with each page whose entry in `scan` is true
// (every page, when `scan` is empty) replaced by its image at `dpi` (none
// when `dpi` is 0); the other pages are copied as they are, and the pages
// of `more`, when given, after them.
inline std::string scanned_pdf(const std::string& pdf, int dpi, std::vector<bool> scan = {},
                               const std::string& more = {}) {
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  std::string out;
  fz_buffer* source = nullptr;
  fz_stream* stream = nullptr;
  pdf_document* doc = nullptr;
  pdf_document* made = nullptr;
  fz_buffer* more_source = nullptr;
  fz_stream* more_stream = nullptr;
  pdf_document* more_doc = nullptr;
  fz_buffer* target = nullptr;
  fz_output* sink = nullptr;
  bool failed = false;
  fz_var(source);
  fz_var(stream);
  fz_var(doc);
  fz_var(made);
  fz_var(more_source);
  fz_var(more_stream);
  fz_var(more_doc);
  fz_var(target);
  fz_var(sink);
  fz_var(failed);
  fz_try(ctx) {
    source = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(pdf.data()),
                                            pdf.size());
    stream = fz_open_buffer(ctx, source);
    doc = pdf_open_document_with_stream(ctx, stream);
    made = pdf_create_document(ctx);
    const int pages = pdf_count_pages(ctx, doc);
    for (int i = 0; i < pages; ++i) {
      if (dpi == 0 || (!scan.empty() && !scan[static_cast<std::size_t>(i)])) {
        pdf_graft_page(ctx, made, -1, doc, i);
        continue;
      }
      fz_page* page = fz_load_page(ctx, &doc->super, i);
      const fz_rect box = fz_bound_page(ctx, page);
      const float scale = static_cast<float>(dpi) / 72.0f;
      fz_pixmap* pixmap =
          fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_gray(ctx), 0);
      fz_drop_page(ctx, page);
      fz_image* image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
      fz_drop_pixmap(ctx, pixmap);
      pdf_obj* resources = pdf_new_dict(ctx, made, 1);
      pdf_obj* images = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
      pdf_dict_puts_drop(ctx, images, "Im0", pdf_add_image(ctx, made, image));
      fz_drop_image(ctx, image);
      fz_buffer* contents = fz_new_buffer(ctx, 64);
      fz_append_printf(ctx, contents, "q %g 0 0 %g 0 0 cm /Im0 Do Q", box.x1 - box.x0,
                       box.y1 - box.y0);
      pdf_obj* made_page = pdf_add_page(ctx, made, box, 0, resources, contents);
      pdf_insert_page(ctx, made, -1, made_page);
      pdf_drop_obj(ctx, made_page);
      fz_drop_buffer(ctx, contents);
      pdf_drop_obj(ctx, resources);
    }
    if (!more.empty()) {
      more_source = fz_new_buffer_from_copied_data(
          ctx, reinterpret_cast<const unsigned char*>(more.data()), more.size());
      more_stream = fz_open_buffer(ctx, more_source);
      more_doc = pdf_open_document_with_stream(ctx, more_stream);
      for (int i = 0; i < pdf_count_pages(ctx, more_doc); ++i)
        pdf_graft_page(ctx, made, -1, more_doc, i);
    }
    target = fz_new_buffer(ctx, 1 << 16);
    sink = fz_new_output_with_buffer(ctx, target);
    pdf_write_options opts = pdf_default_write_options;
    pdf_parse_write_options(ctx, &opts, "compress");
    pdf_write_document(ctx, made, sink, &opts);
    fz_close_output(ctx, sink);
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, target, &data);
    out.assign(reinterpret_cast<const char*>(data), size);
  }
  fz_always(ctx) {
    fz_drop_output(ctx, sink);
    fz_drop_buffer(ctx, target);
    pdf_drop_document(ctx, more_doc);
    fz_drop_stream(ctx, more_stream);
    fz_drop_buffer(ctx, more_source);
    pdf_drop_document(ctx, made);
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    fz_drop_buffer(ctx, source);
  }
  fz_catch(ctx) failed = true;
  fz_drop_context(ctx);
  if (failed)
    throw std::runtime_error("cannot make the scan");
  return out;
}

}  // namespace korvelin::test_support
