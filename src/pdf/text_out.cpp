#include "pdf/text_out.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <array>
#include <system_error>
#include <unordered_map>

#include "core/error.h"
#include "core/mask_code.h"
#include "pdf/mupdf.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace korvelin::pdf {
namespace {

using detail::Context;
using detail::Owned;
using detail::throw_caught;

constexpr double kPointsPerMm = 72.0 / 25.4;

fz_font* load_font(fz_context* ctx, const std::optional<std::filesystem::path>& truetype_font) {
  const std::string path = truetype_font ? platform::utf8_of(*truetype_font) : std::string();
  const char* c_path = path.c_str();
  const bool builtin = !truetype_font.has_value();
  fz_font* font = nullptr;
  fz_var(font);
  fz_try(ctx) {
    if (builtin)
      font = fz_new_base14_font(ctx, "Helvetica");
    else
      font = fz_new_font_from_file(ctx, "ArialTR", c_path, 0, 0);
  }
  fz_catch(ctx) throw_caught(ctx);
  return font;
}

// A character as set on the page: the font that has its glyph (the chosen
// font, or one of MuPDF's fallbacks for a letter it lacks) and the glyph.
struct Glyph {
  fz_font* font;
  int gid;
  double advance_mm;
};

Glyph glyph_of(fz_context* ctx, fz_font* font, char32_t c) {
  Glyph g{font, 0, 0.0};
  fz_font* used = nullptr;
  int gid = 0;
  float adv = 0.0f;
  fz_var(used);
  fz_var(gid);
  fz_var(adv);
  fz_try(ctx) {
    gid = fz_encode_character_with_fallback(ctx, font, static_cast<int>(c), 0, 0, &used);
    adv = fz_advance_glyph(ctx, used, gid, 0);
  }
  fz_catch(ctx) throw_caught(ctx);
  g.font = used;
  g.gid = gid;
  g.advance_mm = static_cast<double>(adv) * TextPdfLayout::font_size_pt / kPointsPerMm;
  return g;
}

// Glyph lookups of one rendering, once per distinct character: a document
// uses few distinct characters, and each is set many times.
class GlyphCache {
 public:
  GlyphCache(fz_context* ctx, fz_font* font) : ctx_(ctx), font_(font) {}
  const Glyph& get(char32_t c) {
    // Latin-1 and Latin Extended-A (every Turkish letter) in a table, the
    // rest in a map.
    if (c < kDirect) {
      if (!direct_[c])
        direct_[c] = glyph_of(ctx_, font_, c);
      return *direct_[c];
    }
    auto it = others_.find(c);
    if (it == others_.end())
      it = others_.emplace(c, glyph_of(ctx_, font_, c)).first;
    return it->second;
  }

 private:
  static constexpr char32_t kDirect = 0x180;
  fz_context* ctx_;
  fz_font* font_;
  std::array<std::optional<Glyph>, kDirect> direct_{};
  std::unordered_map<char32_t, Glyph> others_;
};

// Breaks one paragraph (no line feed inside) into lines of at most
// `width_mm`. `advance(i)` is the width of character i.
template <typename Advance>
void wrap_paragraph(std::u32string_view para, double width_mm, const Advance& advance,
                    std::vector<std::u32string_view>& lines) {
  if (para.empty()) {
    lines.push_back(para);
    return;
  }
  const auto codes = find_mask_codes(para);
  std::size_t start = 0;
  while (start < para.size()) {
    double w = 0.0;
    std::size_t end = start;
    std::size_t last_blank = std::u32string_view::npos;
    while (end < para.size()) {
      const double a = advance(end);
      if (end > start && w + a > width_mm)
        break;
      if (para[end] == U' ')
        last_blank = end;
      w += a;
      ++end;
    }
    if (end == para.size()) {
      lines.emplace_back(para.substr(start));
      break;
    }
    if (para[end] == U' ') {
      // The blank that overflows is where the line breaks; it is dropped.
      lines.emplace_back(para.substr(start, end - start));
      start = end + 1;
      continue;
    }
    if (last_blank != std::u32string_view::npos && last_blank > start) {
      lines.emplace_back(para.substr(start, last_blank - start));
      start = last_blank + 1;
      continue;
    }
    // A word longer than the line: break inside it, but before a mask code
    // that would be cut, so that every code comes back whole.
    std::size_t cut = end;
    for (const auto& [b, e] : codes) {
      if (b < cut && cut < e) {
        if (b > start)
          cut = b;
        break;
      }
    }
    lines.emplace_back(para.substr(start, cut - start));
    start = cut;
  }
}

// The lines are views into `text`, which must outlive them.
std::vector<std::u32string_view> wrap_lines(GlyphCache& cache, std::u32string_view text) {
  constexpr double width_mm = TextPdfLayout::page_width_mm - 2 * TextPdfLayout::margin_mm;
  std::vector<std::u32string_view> lines;
  std::size_t pos = 0;
  std::vector<Glyph> glyphs;
  while (true) {
    const std::size_t nl = text.find(U'\n', pos);
    const std::u32string_view para =
        text.substr(pos, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - pos);
    glyphs.clear();
    glyphs.reserve(para.size());
    for (char32_t c : para)
      glyphs.push_back(cache.get(c));
    wrap_paragraph(
        para, width_mm, [&](std::size_t i) { return glyphs[i].advance_mm; }, lines);
    if (nl == std::u32string_view::npos)
      break;
    pos = nl + 1;
  }
  return lines;
}

// The document the masked PDF is built in. Each page's content stream is
// compressed as soon as the page is complete, as the save would compress it,
// so that the document holds only compressed pages while the rest is set.
pdf_document* new_pdf_document(fz_context* ctx) {
  pdf_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx) doc = pdf_create_document(ctx);
  fz_catch(ctx) throw_caught(ctx);
  return doc;
}

// What the save does to a stream without a filter when asked to compress:
// zlib's compress() at its default level, the result marked FlateDecode.
// Throws through MuPDF's error mechanism; call only inside fz_try.
fz_buffer* deflated(fz_context* ctx, fz_buffer* contents) {
  unsigned char* data = nullptr;
  const size_t size = fz_buffer_storage(ctx, contents, &data);
  const uLong bound = compressBound(static_cast<uLong>(size));
  fz_buffer* out = fz_new_buffer(ctx, bound);
  uLongf out_size = bound;
  if (compress(out->data, &out_size, data, static_cast<uLong>(size)) != Z_OK) {
    fz_drop_buffer(ctx, out);
    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot compress a page's content stream");
  }
  out->len = out_size;
  // The bound exceeds the input; the document keeps only what is used.
  fz_trim_buffer(ctx, out);
  return out;
}

// Adds the page last, as MuPDF's own PDF writer adds a page, with the
// content stream compressed already.
// Throws through MuPDF's error mechanism; call only inside fz_try.
void add_page(fz_context* ctx, pdf_document* doc, fz_rect mediabox, pdf_obj* resources,
              fz_buffer* contents) {
  fz_buffer* packed = nullptr;
  pdf_obj* stream = nullptr;
  pdf_obj* page = nullptr;
  pdf_obj* page_ref = nullptr;
  pdf_obj* resources_ref = nullptr;
  fz_var(packed);
  fz_var(stream);
  fz_var(page);
  fz_var(page_ref);
  fz_var(resources_ref);
  fz_try(ctx) {
    // The objects in MuPDF's order: resources, contents, page.
    resources_ref = pdf_is_indirect(ctx, resources) ? pdf_keep_obj(ctx, resources)
                                                    : pdf_add_object(ctx, doc, resources);
    packed = deflated(ctx, contents);
    stream = pdf_add_stream(ctx, doc, packed, nullptr, 1);
    pdf_dict_put(ctx, stream, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    page = pdf_new_dict(ctx, doc, 5);
    pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
    pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), mediabox);
    pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), 0);
    pdf_dict_put(ctx, page, PDF_NAME(Resources), resources_ref);
    pdf_dict_put(ctx, page, PDF_NAME(Contents), stream);
    page_ref = pdf_add_object(ctx, doc, page);
    pdf_insert_page(ctx, doc, -1, page_ref);
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, page_ref);
    pdf_drop_obj(ctx, page);
    pdf_drop_obj(ctx, stream);
    pdf_drop_obj(ctx, resources_ref);
    fz_drop_buffer(ctx, packed);
  }
  fz_catch(ctx) fz_rethrow(ctx);
}

fz_buffer* new_buffer(fz_context* ctx) {
  fz_buffer* buf = nullptr;
  fz_var(buf);
  fz_try(ctx) buf = fz_new_buffer(ctx, 16 * 1024);
  fz_catch(ctx) throw_caught(ctx);
  return buf;
}

// One page: the given lines from the top margin down.
void write_page(fz_context* ctx, pdf_document* doc, GlyphCache& cache,
                const std::u32string_view* first, const std::u32string_view* last) {
  constexpr double mm = kPointsPerMm;
  const fz_rect mediabox = {0, 0, static_cast<float>(TextPdfLayout::page_width_mm * mm),
                            static_cast<float>(TextPdfLayout::page_height_mm * mm)};
  // Set glyphs are measured before MuPDF is entered, so the fz_try block
  // below holds only plain data.
  struct Placed {
    fz_font* font;
    int gid;
    int ucs;
    float x;
    float y;
  };
  std::vector<Placed> placed;
  double top = TextPdfLayout::margin_mm;
  for (const std::u32string_view* line = first; line != last; ++line) {
    // The baseline sits in the 5 mm cell as a cell of that height centres
    // a 10 pt line.
    const double baseline =
        top + TextPdfLayout::line_height_mm / 2 + 0.3 * TextPdfLayout::font_size_pt / mm;
    double x = TextPdfLayout::margin_mm;
    for (char32_t c : *line) {
      const Glyph& g = cache.get(c);
      placed.push_back({g.font, g.gid, static_cast<int>(c), static_cast<float>(x * mm),
                        static_cast<float>(baseline * mm)});
      x += g.advance_mm;
    }
    top += TextPdfLayout::line_height_mm;
  }
  const Placed* glyphs = placed.data();
  const std::size_t count = placed.size();
  const float size = static_cast<float>(TextPdfLayout::font_size_pt);
  fz_text* text = nullptr;
  fz_device* dev = nullptr;
  pdf_obj* resources = nullptr;
  fz_buffer* contents = nullptr;
  fz_var(text);
  fz_var(dev);
  fz_var(resources);
  fz_var(contents);
  fz_try(ctx) {
    dev = pdf_page_write(ctx, doc, mediabox, &resources, &contents);
    if (count > 0) {
      text = fz_new_text(ctx);
      for (std::size_t i = 0; i < count; ++i) {
        const fz_matrix trm = {size, 0, 0, -size, glyphs[i].x, glyphs[i].y};
        fz_show_glyph(ctx, text, glyphs[i].font, trm, glyphs[i].gid, glyphs[i].ucs, 0, 0,
                      FZ_BIDI_LTR, FZ_LANG_UNSET);
      }
      const float black[1] = {0.0f};
      fz_fill_text(ctx, dev, text, fz_identity, fz_device_gray(ctx), black, 1.0f,
                   fz_default_color_params);
    }
    fz_close_device(ctx, dev);
    add_page(ctx, doc, mediabox, resources, contents);
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_buffer(ctx, contents);
    pdf_drop_obj(ctx, resources);
    fz_drop_text(ctx, text);
  }
  fz_catch(ctx) throw_caught(ctx);
}

// The whole document into `buf`, with the options MuPDF's PDF writer is
// given ("compress").
void save_document(fz_context* ctx, pdf_document* doc, fz_buffer* buf) {
  fz_output* out = nullptr;
  fz_var(out);
  fz_try(ctx) {
    out = fz_new_output_with_buffer(ctx, buf);
    pdf_write_options opts = pdf_default_write_options;
    pdf_parse_write_options(ctx, &opts, "compress");
    pdf_write_document(ctx, doc, out, &opts);
    fz_close_output(ctx, out);
  }
  fz_always(ctx) fz_drop_output(ctx, out);
  fz_catch(ctx) throw_caught(ctx);
}

}  // namespace

std::optional<std::filesystem::path> default_truetype_font() {
  const std::filesystem::path arial(kWindowsArialPath);
  std::error_code ec;
  if (std::filesystem::exists(arial, ec))
    return arial;
  return std::nullopt;
}

std::vector<std::u32string> wrap_text_lines(
    std::u32string_view text, const std::optional<std::filesystem::path>& truetype_font) {
  Context context;
  fz_context* ctx = context.get();
  Owned<fz_font, fz_drop_font> font{ctx, load_font(ctx, truetype_font)};
  GlyphCache cache(ctx, font.ptr);
  const std::vector<std::u32string_view> views = wrap_lines(cache, text);
  return std::vector<std::u32string>(views.begin(), views.end());
}

std::string render_text_pdf(std::u32string_view text,
                            const std::optional<std::filesystem::path>& truetype_font) {
  Context context;
  fz_context* ctx = context.get();
  Owned<fz_font, fz_drop_font> font{ctx, load_font(ctx, truetype_font)};
  GlyphCache cache(ctx, font.ptr);
  const std::vector<std::u32string_view> lines = wrap_lines(cache, text);

  constexpr auto lines_per_page =
      static_cast<std::size_t>((TextPdfLayout::page_height_mm - 2 * TextPdfLayout::margin_mm) /
                               TextPdfLayout::line_height_mm);
  Owned<fz_buffer, fz_drop_buffer> buffer{ctx, new_buffer(ctx)};
  {
    Owned<pdf_document, pdf_drop_document> doc{ctx, new_pdf_document(ctx)};
    std::size_t i = 0;
    do {
      const std::size_t n = std::min(lines_per_page, lines.size() - i);
      write_page(ctx, doc.ptr, cache, lines.data() + i, lines.data() + i + n);
      i += n;
    } while (i < lines.size());
    save_document(ctx, doc.ptr, buffer.ptr);
  }
  unsigned char* data = nullptr;
  const std::size_t size = fz_buffer_storage(ctx, buffer.ptr, &data);
  return std::string(reinterpret_cast<const char*>(data), size);
}

void create_text_pdf(const std::filesystem::path& output_path, std::u32string_view text) {
  create_text_pdf(output_path, text, default_truetype_font());
}

void create_text_pdf(const std::filesystem::path& output_path, std::u32string_view text,
                     const std::optional<std::filesystem::path>& truetype_font) {
  // The output path is touched only once the PDF is complete in memory, and
  // then by renaming a finished temporary file onto it.
  platform::write_file_atomically(output_path, render_text_pdf(text, truetype_font));
}

}  // namespace korvelin::pdf
