#include "pdf/page_stream.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "pdf/mupdf.h"
#include "pdf/text_in.h"

namespace korvelin::pdf {

unsigned extraction_threads_beside_consumer(unsigned usable_cores) {
  return std::clamp(usable_cores, 2u, 3u) - 1;
}

namespace {

// The text as the extraction thread appends it page by page, and how the
// extraction ended. The consumer copies out what is new a piece at a time.
class ExtractedText {
 public:
  // False once the consumer wants no more pages.
  bool append(const std::u32string& page) {
    {
      std::lock_guard lock(mutex_);
      if (abandoned_)
        return false;
      text_ += page;
    }
    ready_.notify_one();
    return true;
  }
  void end(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      failure_ = std::move(failure);
    }
    ready_.notify_one();
  }
  void abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  bool abandoned() {
    std::lock_guard lock(mutex_);
    return abandoned_;
  }

  struct Update {
    std::u32string more;  // the text after the part taken before
    bool ended = false;   // the extraction has ended and `more` is the rest
    std::exception_ptr failure;
  };
  // At most `piece` code points of new text, waiting up to `patience` for
  // some.
  Update take(std::size_t piece, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, patience, [this] { return ended_ || text_.size() > taken_; });
    Update update;
    update.more.assign(text_, taken_, piece);
    taken_ += update.more.size();
    update.ended = ended_ && taken_ == text_.size();
    if (update.ended)
      update.failure = failure_;
    return update;
  }
  // The whole text, once the extraction thread has been joined.
  std::u32string release() {
    std::lock_guard lock(mutex_);
    return std::move(text_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::u32string text_;
  std::size_t taken_ = 0;
  bool ended_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
};

}  // namespace

struct PageStream::State {
  ExtractedText text;
  // Written by the extraction thread only, read after it was joined.
  std::vector<int> unreadable_pages;
  std::vector<int> scanned_pages;
  std::vector<int> unread_scans;
  std::string scan_failure;
  std::atomic<int> scan_read{0};
  std::atomic<int> scan_total{0};
  std::thread thread;
  void join() {
    if (thread.joinable())
      thread.join();
  }
};

namespace {

// A page held back from the first image page on, until the images are read.
struct HeldPage {
  int number;  // from 1
  std::u32string text;
  bool image;
};

// Hands the held pages on in order, each image page with the text read from
// its image when a reader finds some.
void read_held_pages(const std::filesystem::path& pdf_path, const ScanReading& scans,
                     std::vector<HeldPage>& held, ExtractedText& text, PageStream::Drained& outcome,
                     std::atomic<int>& read, std::atomic<int>& total) {
  std::vector<int> images;
  for (const HeldPage& page : held)
    if (page.image)
      images.push_back(page.number - 1);
  total.store(static_cast<int>(images.size()));
  // Nobody waits for the text any more: no page is drawn or read.
  if (text.abandoned())
    return;
  std::unique_ptr<PageImageReader> first;
  try {
    first = scans.open_reader();
  } catch (const std::exception& e) {
    outcome.scan_failure = e.what();
  }
  std::size_t at = 0;  // the next held page to hand on
  const auto hand_on_until_image = [&] {
    for (; at < held.size() && !held[at].image; ++at)
      if (!text.append(held[at].text))
        return false;
    return true;
  };
  if (first) {
    // A failing image page comes after the pages before it.
    try {
      read_page_images(
          pdf_path, images, scans, std::move(first),
          [&](std::string&& utf8) {
            if (!hand_on_until_image())
              return false;
            HeldPage& page = held[at++];
            std::u32string found = detail::decode_mupdf_utf8(
                reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
            if (scans.textless(found)) {
              outcome.unread_scans.push_back(page.number);
              return text.append(page.text);
            }
            outcome.scanned_pages.push_back(page.number);
            found += U'\n';
            return text.append(found);
          },
          read);
    } catch (...) {
      hand_on_until_image();
      throw;
    }
  } else {
    for (const HeldPage& page : held)
      if (page.image)
        outcome.unread_scans.push_back(page.number);
  }
  for (; at < held.size(); ++at)
    if (!text.append(held[at].text))
      return;
}

}  // namespace

PageStream::PageStream(const std::filesystem::path& pdf_path, unsigned threads,
                       PageJudge unreadable, std::optional<ScanReading> scans)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  ExtractedText& text = state_->text;
  state_->thread = std::thread([pdf_path, threads, &text, &state, judge = std::move(unreadable),
                                scans = std::move(scans)] {
    try {
      int number = 0;
      std::vector<HeldPage> held;
      std::optional<ImagePageTest> image_page;
      extract_pdf_pages(
          pdf_path,
          [&](std::u32string&& page) {
            ++number;
            bool image = false;
            if (judge && judge(page)) {
              state.unreadable_pages.push_back(number);
              page = U"\n";
            } else if (scans && scans->textless(page)) {
              if (!image_page)
                image_page.emplace(pdf_path);
              image = (*image_page)(number - 1);
            }
            if (image || !held.empty()) {
              held.push_back({number, std::move(page), image});
              return !text.abandoned();
            }
            return text.append(page);
          },
          threads);
      if (!held.empty()) {
        Drained outcome;
        read_held_pages(pdf_path, *scans, held, text, outcome, state.scan_read, state.scan_total);
        state.scanned_pages = std::move(outcome.scanned_pages);
        state.unread_scans = std::move(outcome.unread_scans);
        state.scan_failure = std::move(outcome.scan_failure);
      }
      text.end(nullptr);
    } catch (...) {
      text.end(std::current_exception());
    }
  });
}

PageStream::ScanProgress PageStream::scan_progress() const {
  return {state_->scan_read.load(), state_->scan_total.load()};
}

PageStream::~PageStream() {
  state_->text.abandon();
  state_->join();
}

PageStream::Drained PageStream::drain(const std::function<void(std::u32string_view)>& consume,
                                      const std::function<void()>& idle) {
  Drained drained;
  while (true) {
    ExtractedText::Update update = state_->text.take(kPiece, kPatience);
    if (!update.more.empty() && !drained.consumer_failure) {
      try {
        consume(update.more);
      } catch (...) {
        drained.consumer_failure = std::current_exception();
      }
    }
    if (update.ended) {
      if (update.failure)
        std::rethrow_exception(update.failure);
      break;
    }
    if (update.more.empty())
      idle();
  }
  state_->join();
  drained.text = state_->text.release();
  drained.unreadable_pages = std::move(state_->unreadable_pages);
  drained.scanned_pages = std::move(state_->scanned_pages);
  drained.unread_scans = std::move(state_->unread_scans);
  drained.scan_failure = std::move(state_->scan_failure);
  return drained;
}

}  // namespace korvelin::pdf
