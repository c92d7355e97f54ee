#include "workspace/pdf_text.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/error.h"
#include "workspace/metadata.h"

// MuPDF reports failures with setjmp/longjmp (fz_try / fz_catch). Every
// MuPDF call below sits in a fz_try block that holds no C++ object with a
// destructor, and a failure becomes a korvelin::Error only after fz_catch has
// unwound MuPDF's own error stack.

namespace korvelin::workspace {
namespace {

std::string kind_of(int code) {
  switch (code) {
    case FZ_ERROR_MEMORY:
      return "FzErrorMemory";
    case FZ_ERROR_SYNTAX:
      return "FzErrorSyntax";
    case FZ_ERROR_MINOR:
      return "FzErrorMinor";
    case FZ_ERROR_TRYLATER:
      return "FzErrorTryLater";
    case FZ_ERROR_ABORT:
      return "FzErrorAbort";
    case FZ_ERROR_REPAIRED:
      return "FzErrorRepaired";
    default:
      return "FzErrorGeneric";
  }
}

[[noreturn]] void throw_caught(fz_context* ctx) {
  std::string kind = kind_of(fz_caught(ctx));
  std::string message = fz_caught_message(ctx);
  throw Error(std::move(kind), message);
}

void ignore_message(void*, const char*) {}

// One MuPDF context per operation, and per thread of an operation that
// extracts pages on several: nothing is shared between contexts, so none
// needs locks. (Clones sharing one store would serialise every allocation
// on MuPDF's allocation lock, which costs more than a store of its own.)
class Context {
 public:
  Context() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
    if (ctx_ == nullptr)
      throw Error("FzErrorMemory", "cannot create MuPDF context");
    // MuPDF would print every error and warning on standard error; errors
    // reach the caller as exceptions, and warnings (a repaired xref) are not
    // the user's concern.
    fz_set_error_callback(ctx_, &ignore_message, nullptr);
    fz_set_warning_callback(ctx_, &ignore_message, nullptr);
  }
  ~Context() { fz_drop_context(ctx_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  fz_context* get() const { return ctx_; }

 private:
  fz_context* ctx_;
};

std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// MuPDF writes each character with fz_runetochar, which also encodes
// surrogate code points that some fonts' ToUnicode maps contain; those become
// U+FFFD so that the text stays valid Unicode. Everything else decodes as is.
std::u32string decode_mupdf_utf8(const unsigned char* data, std::size_t size) {
  std::u32string out;
  out.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char b = data[i];
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= size) {  // cut off at the end
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = data[i + static_cast<std::size_t>(k)];
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      cp = U'\uFFFD';
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The plain text of page `index`, as fz_print_stext_page_as_text writes it.
std::u32string page_text(fz_context* ctx, fz_document* doc, int index) {
  fz_page* page = nullptr;
  fz_stext_page* stext = nullptr;
  fz_buffer* buf = nullptr;
  fz_output* out = nullptr;
  fz_var(page);
  fz_var(stext);
  fz_var(buf);
  fz_var(out);
  fz_try(ctx) {
    page = fz_load_page(ctx, doc, index);
    stext = fz_new_stext_page_from_page(ctx, page, nullptr);
    buf = fz_new_buffer(ctx, 4096);
    out = fz_new_output_with_buffer(ctx, buf);
    fz_print_stext_page_as_text(ctx, out, stext);
    fz_close_output(ctx, out);
  }
  fz_always(ctx) {
    fz_drop_output(ctx, out);
    fz_drop_stext_page(ctx, stext);
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) {
    fz_drop_buffer(ctx, buf);
    throw_caught(ctx);
  }
  unsigned char* data = nullptr;
  const std::size_t size = fz_buffer_storage(ctx, buf, &data);
  std::u32string text;
  try {
    text = decode_mupdf_utf8(data, size);
  } catch (...) {
    fz_drop_buffer(ctx, buf);
    throw;
  }
  fz_drop_buffer(ctx, buf);
  return text;
}

// One MuPDF object owned for a scope: dropped with its context on every path.
template <typename T, void (*Drop)(fz_context*, T*)>
struct Owned {
  Owned(fz_context* c, T* p) : ctx(c), ptr(p) {}
  ~Owned() { Drop(ctx, ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  fz_context* ctx;
  T* ptr;
};

void register_document_handlers(fz_context* ctx) {
  fz_try(ctx) fz_register_document_handlers(ctx);
  fz_catch(ctx) throw_caught(ctx);
}

// The context's handlers must have been registered.
fz_document* open_document(fz_context* ctx, const char* path) {
  fz_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx) doc = fz_open_document(ctx, path);
  fz_catch(ctx) throw_caught(ctx);
  return doc;
}

int count_pages(fz_context* ctx, fz_document* doc) {
  int n = 0;
  fz_var(n);
  fz_try(ctx) n = fz_count_pages(ctx, doc);
  fz_catch(ctx) throw_caught(ctx);
  return n;
}

// ---- rendering ----

constexpr double kPointsPerMm = 72.0 / 25.4;

fz_font* load_font(fz_context* ctx, const std::optional<std::filesystem::path>& truetype_font) {
  const std::string path = truetype_font ? utf8_path(*truetype_font) : std::string();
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

// Spans [begin, end) of the mask codes in `line`: "[", a category of
// capitals, digits and underscores that starts with a capital, "_", digits, "]".
std::vector<std::pair<std::size_t, std::size_t>> mask_code_spans(std::u32string_view line) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  auto is_upper = [](char32_t c) { return c >= U'A' && c <= U'Z'; };
  auto is_digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != U'[')
      continue;
    std::size_t j = i + 1;
    if (j >= line.size() || !is_upper(line[j]))
      continue;
    while (j < line.size() && (is_upper(line[j]) || is_digit(line[j]) || line[j] == U'_'))
      ++j;
    if (j >= line.size() || line[j] != U']')
      continue;
    // The content must end in "_" and at least one digit.
    std::size_t k = j;
    while (k > i + 1 && is_digit(line[k - 1]))
      --k;
    if (k == j || line[k - 1] != U'_' || k - 1 <= i + 1)
      continue;
    spans.emplace_back(i, j + 1);
    i = j;
  }
  return spans;
}

// Breaks one paragraph (no line feed inside) into lines of at most
// `width_mm`. `advance(i)` is the width of character i.
template <typename Advance>
void wrap_paragraph(std::u32string_view para, double width_mm, const Advance& advance,
                    std::vector<std::u32string_view>& lines) {
  if (para.empty()) {
    lines.push_back(para);
    return;
  }
  const auto codes = mask_code_spans(para);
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

std::u32string extract_pdf_text(const std::filesystem::path& pdf_path) {
  std::u32string text;
  extract_pdf_pages(pdf_path, [&text](std::u32string&& page) {
    text += page;
    return true;
  });
  return text;
}

namespace {

// Pages [0, pages) extracted by `workers` on threads of their own and handed
// to `take` in page order on the calling thread. Each worker owns a context
// and a document that only its thread uses while it runs.
struct PageWorker {
  std::unique_ptr<Context> context;
  fz_document* doc = nullptr;
  ~PageWorker() {
    if (doc != nullptr)
      fz_drop_document(context->get(), doc);
  }
};

void extract_in_parallel(std::vector<std::unique_ptr<PageWorker>>& workers, int pages,
                         const std::function<bool(std::u32string&&)>& take) {
  struct Page {
    std::u32string text;
    std::exception_ptr failure;
    bool done = false;
  };
  // Workers stay this many pages ahead of `take` at most, so that a slow
  // page does not leave the others piling up behind it; page i waits in
  // slot i % ahead, free again once page i - ahead has been taken.
  const int ahead = 4 * static_cast<int>(workers.size());
  std::mutex mutex;
  std::condition_variable changed;  // a page is done, taken, or the work stops
  std::vector<Page> done(static_cast<std::size_t>(ahead));
  const auto slot = [&done, ahead](int page) -> Page& {
    return done[static_cast<std::size_t>(page % ahead)];
  };
  int next = 0;   // the first page no worker has started
  int taken = 0;  // pages handed to `take`
  bool stop = false;

  const auto work = [&](PageWorker& worker) {
    while (true) {
      int index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || next >= pages || next < taken + ahead; });
        if (stop || next >= pages)
          return;
        index = next++;
      }
      Page page;
      try {
        page.text = page_text(worker.context->get(), worker.doc, index);
        page.text += U'\n';
      } catch (...) {
        page.failure = std::current_exception();
      }
      const bool failed = page.failure != nullptr;
      {
        std::lock_guard lock(mutex);
        page.done = true;
        slot(index) = std::move(page);
      }
      changed.notify_all();
      // Extraction on one thread would end at this page too.
      if (failed)
        return;
    }
  };

  // Stops and joins the workers on every way out, a failure included.
  struct Threads {
    std::vector<std::thread> threads;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~Threads() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
      for (std::thread& t : threads)
        t.join();
    }
  } running{{}, mutex, changed, stop};
  for (auto& worker : workers)
    running.threads.emplace_back(work, std::ref(*worker));

  for (int i = 0; i < pages; ++i) {
    Page page;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slot(i).done; });
      page = std::move(slot(i));
      slot(i) = Page();
      taken = i + 1;
    }
    changed.notify_all();
    if (page.failure)
      std::rethrow_exception(page.failure);
    if (!take(std::move(page.text)))
      return;
  }
}

}  // namespace

void extract_pdf_pages(const std::filesystem::path& pdf_path,
                       const std::function<bool(std::u32string&&)>& take, unsigned threads) {
  const std::string path = utf8_path(pdf_path);
  const auto open_worker = [&path] {
    auto worker = std::make_unique<PageWorker>();
    worker->context = std::make_unique<Context>();
    register_document_handlers(worker->context->get());
    worker->doc = open_document(worker->context->get(), path.c_str());
    return worker;
  };
  std::vector<std::unique_ptr<PageWorker>> workers;
  workers.push_back(open_worker());
  const int pages = count_pages(workers[0]->context->get(), workers[0]->doc);
  // The other workers open the document for themselves here, before any
  // thread starts: a copy that cannot be opened only means one worker
  // fewer, as the first opening decides whether the document can be read.
  const unsigned wanted = std::min<unsigned>(threads, static_cast<unsigned>(std::max(pages, 0)));
  while (workers.size() < wanted) {
    try {
      workers.push_back(open_worker());
    } catch (const Error&) {
      break;
    }
  }
  if (workers.size() > 1) {
    extract_in_parallel(workers, pages, take);
    return;
  }
  fz_context* ctx = workers[0]->context->get();
  for (int i = 0; i < pages; ++i) {
    std::u32string text = page_text(ctx, workers[0]->doc, i);
    text += U'\n';
    if (!take(std::move(text)))
      return;
  }
}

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
  write_file_atomically(output_path, render_text_pdf(text, truetype_font));
}

}  // namespace korvelin::workspace
