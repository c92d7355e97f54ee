#include "pdf/page_stream.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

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
  std::thread thread;
  void join() {
    if (thread.joinable())
      thread.join();
  }
};

PageStream::PageStream(const std::filesystem::path& pdf_path, unsigned threads,
                       PageJudge unreadable)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  ExtractedText& text = state_->text;
  state_->thread = std::thread([pdf_path, threads, &text, &state, judge = std::move(unreadable)] {
    try {
      int number = 0;
      extract_pdf_pages(
          pdf_path,
          [&](std::u32string&& page) {
            ++number;
            if (judge && judge(page)) {
              state.unreadable_pages.push_back(number);
              return text.append(U"\n");
            }
            return text.append(page);
          },
          threads);
      text.end(nullptr);
    } catch (...) {
      text.end(std::current_exception());
    }
  });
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
  return drained;
}

}  // namespace korvelin::pdf
