#include "pdf/scan.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/error.h"
#include "pdf/mupdf.h"
#include "pdf/stopping_threads.h"
#include "pdf/text_in.h"
#include "platform/utf8_path.h"

namespace korvelin::pdf {
namespace {

using detail::Context;
using detail::count_pages;
using detail::open_document;
using detail::Owned;
using detail::register_document_handlers;
using detail::throw_caught;

// A device that adds up the page area the images drawn on it cover.
struct ImageCover {
  fz_device super;
  fz_rect page;
  float covered;
};

void add_image(fz_context* /*ctx*/, fz_device* dev, fz_image* /*image*/, fz_matrix ctm,
               float /*alpha*/, fz_color_params /*params*/) {
  auto* cover = reinterpret_cast<ImageCover*>(dev);
  const fz_rect shown = fz_intersect_rect(fz_transform_rect(fz_unit_rect, ctm), cover->page);
  if (!fz_is_empty_rect(shown))
    cover->covered += (shown.x1 - shown.x0) * (shown.y1 - shown.y0);
}

// Whether images cover at least half of page `index`.
bool is_image_page(fz_context* ctx, fz_document* doc, int index) {
  fz_page* page = nullptr;
  ImageCover* dev = nullptr;
  bool images = false;
  fz_var(page);
  fz_var(dev);
  fz_var(images);
  fz_try(ctx) {
    page = fz_load_page(ctx, doc, index);
    dev = fz_new_derived_device(ctx, ImageCover);
    dev->super.fill_image = add_image;
    dev->page = fz_bound_page(ctx, page);
    dev->covered = 0;
    fz_run_page_contents(ctx, page, &dev->super, fz_identity, nullptr);
    fz_close_device(ctx, &dev->super);
    const float area = (dev->page.x1 - dev->page.x0) * (dev->page.y1 - dev->page.y0);
    images = area > 0 && dev->covered >= area / 2;
  }
  fz_always(ctx) {
    fz_drop_device(ctx, reinterpret_cast<fz_device*>(dev));
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) throw_caught(ctx);
  return images;
}

// A context with its handlers and a copy of the document, for one thread.
struct OpenDocument {
  Context context;
  fz_document* doc = nullptr;
  explicit OpenDocument(const std::string& path) {
    register_document_handlers(context.get());
    doc = open_document(context.get(), path.c_str());
  }
  ~OpenDocument() { fz_drop_document(context.get(), doc); }
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
};

// Page `index` drawn in grey on white at kScanDpi, or less for a page
// larger than kMaxImageSide allows; `dpi` is set to the resolution used.
fz_pixmap* draw_grey(fz_context* ctx, fz_document* doc, int index, int& dpi) {
  fz_page* page = nullptr;
  fz_pixmap* pixmap = nullptr;
  fz_var(page);
  fz_var(pixmap);
  fz_try(ctx) {
    page = fz_load_page(ctx, doc, index);
    const fz_rect box = fz_bound_page(ctx, page);
    const float side = std::max(box.x1 - box.x0, box.y1 - box.y0);
    float scale = static_cast<float>(kScanDpi) / 72.0f;
    if (side * scale > static_cast<float>(kMaxImageSide))
      scale = static_cast<float>(kMaxImageSide) / side;
    dpi = std::max(1, static_cast<int>(std::lround(scale * 72.0f)));
    pixmap = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_gray(ctx), 0);
  }
  fz_always(ctx) fz_drop_page(ctx, page);
  fz_catch(ctx) throw_caught(ctx);
  return pixmap;
}

// The text a reader finds on page `index`.
std::string read_page(OpenDocument& open, int index, PageImageReader& reader) {
  fz_context* ctx = open.context.get();
  int dpi = 0;
  Owned<fz_pixmap, fz_drop_pixmap> pixmap(ctx, draw_grey(ctx, open.doc, index, dpi));
  PageImage image;
  image.grey = fz_pixmap_samples(ctx, pixmap.ptr);
  image.width = fz_pixmap_width(ctx, pixmap.ptr);
  image.height = fz_pixmap_height(ctx, pixmap.ptr);
  image.stride = static_cast<int>(fz_pixmap_stride(ctx, pixmap.ptr));
  image.dpi = dpi;
  if (image.width < 1 || image.height < 1)
    return {};
  return reader.read(image);
}

}  // namespace

std::vector<int> image_pages(const std::filesystem::path& pdf_path) {
  Context context;
  fz_context* ctx = context.get();
  register_document_handlers(ctx);
  const std::string path = platform::utf8_of(pdf_path);
  Owned<fz_document, fz_drop_document> doc(ctx, open_document(ctx, path.c_str()));
  std::vector<int> pages;
  const int count = count_pages(ctx, doc.ptr);
  for (int index = 0; index < count; ++index)
    if (is_image_page(ctx, doc.ptr, index))
      pages.push_back(index + 1);
  return pages;
}

struct ImagePageTest::Open {
  explicit Open(const std::string& path) : document(path) {}
  OpenDocument document;
};

ImagePageTest::ImagePageTest(std::filesystem::path pdf_path) : path_(std::move(pdf_path)) {}
ImagePageTest::~ImagePageTest() = default;

bool ImagePageTest::operator()(int index) {
  if (!open_)
    open_ = std::make_unique<Open>(platform::utf8_of(path_));
  return is_image_page(open_->document.context.get(), open_->document.doc, index);
}

void read_page_images(const std::filesystem::path& pdf_path, const std::vector<int>& pages,
                      const ScanReading& scans, std::unique_ptr<PageImageReader> first,
                      const std::function<bool(std::string&&)>& take, std::atomic<int>& read) {
  if (pages.empty())
    return;
  struct Page {
    std::string text;
    std::exception_ptr failure;
    bool done = false;
  };
  const std::string path = platform::utf8_of(pdf_path);
  std::mutex mutex;
  std::condition_variable changed;  // a page is done, or the work stops
  std::vector<Page> done(pages.size());
  std::size_t next = 0;  // the first page no thread has started
  bool stop = false;

  // Every page a thread starts gets its text or its failure, and pages are
  // started in order: the pages before a failure are always done.
  const auto work = [&](OpenDocument& open, PageImageReader& reader) {
    while (true) {
      std::size_t k = 0;
      {
        std::lock_guard lock(mutex);
        if (stop || next >= pages.size())
          return;
        k = next++;
      }
      Page page;
      try {
        page.text = read_page(open, pages[k], reader);
      } catch (...) {
        page.failure = std::current_exception();
      }
      const bool failed = page.failure != nullptr;
      {
        std::lock_guard lock(mutex);
        page.done = true;
        done[k] = std::move(page);
        if (failed)
          stop = true;
      }
      read.fetch_add(1, std::memory_order_relaxed);
      changed.notify_all();
    }
  };

  // The first thread's document is opened here, so that its failure is
  // this call's; it always runs, so every page gets a thread.
  auto first_open = std::make_unique<OpenDocument>(path);
  detail::StoppingThreads running{{}, mutex, changed, stop};
  running.threads.emplace_back(
      [&, open = std::move(first_open), reader = std::move(first)] { work(*open, *reader); });
  const std::size_t wanted = std::min<std::size_t>(std::max(scans.threads, 1u), pages.size());
  for (std::size_t t = 1; t < wanted; ++t) {
    running.threads.emplace_back([&] {
      std::unique_ptr<OpenDocument> open;
      std::unique_ptr<PageImageReader> reader;
      try {
        open = std::make_unique<OpenDocument>(path);
        reader = scans.open_reader();
      } catch (...) {
        return;  // a thread fewer
      }
      if (reader)
        work(*open, *reader);
    });
  }

  for (std::size_t k = 0; k < pages.size(); ++k) {
    Page page;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return done[k].done; });
      page = std::move(done[k]);
    }
    if (page.failure)
      std::rethrow_exception(page.failure);
    if (!take(std::move(page.text)))
      return;
  }
}

}  // namespace korvelin::pdf
