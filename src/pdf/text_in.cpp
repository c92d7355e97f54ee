#include "pdf/text_in.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.h"
#include "pdf/mupdf.h"
#include "pdf/stopping_threads.h"
#include "platform/utf8_path.h"

namespace korvelin::pdf {
namespace {

using detail::Context;
using detail::count_pages;
using detail::decode_mupdf_utf8;
using detail::open_document;
using detail::register_document_handlers;
using detail::throw_caught;

// A page whose extraction passed the bounds: too many characters, or more
// memory than MuPDF may take. MuPDF's own text stays in the chain below.
[[noreturn]] void too_complex(fz_context* ctx, int index) {
  const std::string detail = fz_caught_message(ctx);
  try {
    throw Error(detail::kind_of(fz_caught(ctx)), detail);
  } catch (...) {
    std::throw_with_nested(Error(
        kTooComplexKind, std::string(kTooComplexMessage) + ": sayfa " + std::to_string(index + 1) +
                             " sınırı aşıyor (bir sayfada en çok " +
                             std::to_string(detail::character_bound()) +
                             " karakter ve sınırlı bellek). Belgeyi metni düz bir PDF "
                             "olarak yeniden kaydedip tekrar deneyin."));
  }
}

// The text device of one page with a bound on the characters it takes: a
// page that shows millions of characters (overlapping runs, one endless
// Tj) would hold MuPDF for minutes and gigabytes. The device's text
// callbacks are wrapped; each counts the characters it is shown and fails
// once the page passes the bound. MuPDF calls them on the thread that runs
// the page, which the counter belongs to.
struct CharacterBound {
  decltype(fz_device::fill_text) fill_text = nullptr;
  decltype(fz_device::stroke_text) stroke_text = nullptr;
  decltype(fz_device::clip_text) clip_text = nullptr;
  decltype(fz_device::clip_stroke_text) clip_stroke_text = nullptr;
  decltype(fz_device::ignore_text) ignore_text = nullptr;
  std::size_t shown = 0;
  bool exceeded = false;
};
thread_local CharacterBound* t_bound = nullptr;

// Call only inside MuPDF's callbacks (fz_throw).
void count_characters(fz_context* ctx, const fz_text* text) {
  for (const fz_text_span* span = text->head; span != nullptr; span = span->next)
    t_bound->shown += static_cast<std::size_t>(std::max(span->len, 0));
  const std::size_t bound = detail::character_bound();
  if (t_bound->shown > bound) {
    t_bound->exceeded = true;
    // %lu, not %zu: on Windows the compiler checks MuPDF's format against the
    // C runtime's printf, which has no z.
    fz_throw(ctx, FZ_ERROR_GENERIC, "page shows more than %lu characters",
             static_cast<unsigned long>(bound));
  }
}

void bounded_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  count_characters(ctx, text);
  t_bound->fill_text(ctx, dev, text, ctm, cs, color, alpha, cp);
}
void bounded_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp) {
  count_characters(ctx, text);
  t_bound->stroke_text(ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}
void bounded_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_rect scissor) {
  count_characters(ctx, text);
  t_bound->clip_text(ctx, dev, text, ctm, scissor);
}
void bounded_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                              const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  count_characters(ctx, text);
  t_bound->clip_stroke_text(ctx, dev, text, stroke, ctm, scissor);
}
void bounded_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
  count_characters(ctx, text);
  t_bound->ignore_text(ctx, dev, text, ctm);
}

// Puts the counting callbacks in front of the device's own (a callback the
// device lacks stays absent). Call only inside fz_try.
void bound_characters(fz_device* dev, CharacterBound& bound) {
  bound.fill_text = std::exchange(dev->fill_text, dev->fill_text ? &bounded_fill_text : nullptr);
  bound.stroke_text =
      std::exchange(dev->stroke_text, dev->stroke_text ? &bounded_stroke_text : nullptr);
  bound.clip_text = std::exchange(dev->clip_text, dev->clip_text ? &bounded_clip_text : nullptr);
  bound.clip_stroke_text = std::exchange(
      dev->clip_stroke_text, dev->clip_stroke_text ? &bounded_clip_stroke_text : nullptr);
  bound.ignore_text =
      std::exchange(dev->ignore_text, dev->ignore_text ? &bounded_ignore_text : nullptr);
}

// The plain text of page `index`, as fz_print_stext_page_as_text writes it
// of the page's structured text (made as fz_new_stext_page_from_page makes
// it, with the character bound in front).
std::u32string page_text(fz_context* ctx, fz_document* doc, int index) {
  fz_page* page = nullptr;
  fz_stext_page* stext = nullptr;
  fz_device* dev = nullptr;
  fz_buffer* buf = nullptr;
  fz_output* out = nullptr;
  CharacterBound bound;
  t_bound = &bound;
  fz_var(bound);
  fz_var(page);
  fz_var(stext);
  fz_var(dev);
  fz_var(buf);
  fz_var(out);
  fz_try(ctx) {
    page = fz_load_page(ctx, doc, index);
    stext = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
    dev = fz_new_stext_device(ctx, stext, nullptr);
    bound_characters(dev, bound);
    fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
    fz_close_device(ctx, dev);
    fz_drop_device(ctx, dev);
    dev = nullptr;
    buf = fz_new_buffer(ctx, 4096);
    out = fz_new_output_with_buffer(ctx, buf);
    fz_print_stext_page_as_text(ctx, out, stext);
    fz_close_output(ctx, out);
  }
  fz_always(ctx) {
    fz_drop_output(ctx, out);
    fz_drop_device(ctx, dev);
    fz_drop_stext_page(ctx, stext);
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) {
    t_bound = nullptr;
    fz_drop_buffer(ctx, buf);
    if (bound.exceeded || fz_caught(ctx) == FZ_ERROR_MEMORY)
      too_complex(ctx, index);
    throw_caught(ctx);
  }
  t_bound = nullptr;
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
  detail::StoppingThreads running{{}, mutex, changed, stop};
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
  const std::string path = platform::utf8_of(pdf_path);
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

}  // namespace korvelin::pdf
