#include "detect/chunking.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "core/error.h"
#include "detect/identifiers.h"
#include "detect/patterns.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace korvelin::detect {
namespace {

bool has_non_space(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return !text::is_space(c); });
}

bool is_special(const std::pair<std::size_t, std::size_t>& span) {
  return span.first == 0 && span.second == 0;
}

// Whether a window may end before the token at content index `j` without
// cutting a word: whitespace lies right before the token, or opens it (a
// Metaspace tokenizer's tokens take in the blank before their word).
bool whitespace_before(std::u32string_view chunk, const Encoding& whole,
                       const std::vector<std::size_t>& content, std::size_t j) {
  const std::size_t start = whole.offsets[content[j]].first;
  if (start == 0 || start > chunk.size() || whole.offsets[content[j - 1]].second > start) {
    return false;
  }
  return text::is_space(chunk[start - 1]) || (start < chunk.size() && text::is_space(chunk[start]));
}

void truncate(Encoding& encoding, std::size_t positions) {
  if (encoding.ids.size() <= positions)
    return;
  encoding.ids.resize(positions);
  encoding.attention_mask.resize(positions);
  encoding.type_ids.resize(positions);
  encoding.offsets.resize(positions);
}

}  // namespace

std::optional<std::u32string> ChunkBuilder::add(std::u32string_view paragraph) {
  if (current_.size() + paragraph.size() < kChunkLength) {
    current_ += paragraph;
    current_ += U'\n';
    return std::nullopt;
  }
  std::optional<std::u32string> done;
  if (has_non_space(current_))
    done = std::move(current_);
  current_.assign(paragraph);
  current_ += U'\n';
  return done;
}

std::optional<std::u32string> ChunkBuilder::finish() {
  std::optional<std::u32string> done;
  if (has_non_space(current_))
    done = std::move(current_);
  current_.clear();
  return done;
}

std::vector<std::u32string> build_chunks(std::u32string_view text) {
  std::vector<std::u32string> chunks;
  ChunkBuilder builder;
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = text.find(U'\n', from);
    const std::u32string_view paragraph = text.substr(
        from, feed == std::u32string_view::npos ? std::u32string_view::npos : feed - from);
    if (auto chunk = builder.add(paragraph))
      chunks.push_back(std::move(*chunk));
    if (feed == std::u32string_view::npos)
      break;
    from = feed + 1;
  }
  if (auto chunk = builder.finish())
    chunks.push_back(std::move(*chunk));
  return chunks;
}

std::vector<Encoding> split_into_windows(std::u32string_view chunk, Encoding whole,
                                         const EncodeFn& encode, std::size_t max_positions) {
  std::vector<Encoding> windows;
  if (whole.ids.size() <= max_positions) {
    windows.push_back(std::move(whole));
    return windows;
  }
  std::vector<std::size_t> content;  // positions of the chunk's own tokens
  for (std::size_t i = 0; i < whole.offsets.size(); ++i) {
    if (!is_special(whole.offsets[i]))
      content.push_back(i);
  }
  // The positions the tokenizer adds around every encoded text.
  const std::size_t added = whole.ids.size() - content.size();
  std::size_t first = 0;        // content index of the window's first token
  std::size_t piece_start = 0;  // code point where the window's text begins
  while (first < content.size()) {
    std::size_t budget = max_positions > added + 1 ? max_positions - added : 1;
    Encoding window;
    std::size_t next = content.size();
    while (true) {
      std::size_t piece_end = chunk.size();
      next = content.size();
      if (first + budget < content.size()) {
        next = first + budget;  // the first token that does not fit
        for (std::size_t j = first + budget; j > first; --j) {
          if (whitespace_before(chunk, whole, content, j)) {
            next = j;
            break;
          }
        }
        piece_end = std::min(whole.offsets[content[next]].first, chunk.size());
      }
      window = encode(chunk.substr(piece_start, piece_end - piece_start));
      if (window.ids.size() <= max_positions)
        break;
      if (budget == 1) {
        // A single token that encodes to more positions than a run takes:
        // classify what fits rather than nothing.
        truncate(window, max_positions);
        break;
      }
      // Encoded alone, the piece came out longer than its tokens in the
      // whole chunk; take fewer tokens and encode again.
      budget -= std::min(budget - 1, std::max<std::size_t>(1, window.ids.size() - max_positions));
    }
    for (auto& span : window.offsets) {
      if (!is_special(span)) {
        span.first += piece_start;
        span.second += piece_start;
      }
    }
    windows.push_back(std::move(window));
    if (next >= content.size())
      break;
    piece_start = whole.offsets[content[next]].first;
    first = next;
  }
  return windows;
}

std::vector<EntitySpan> collect_entity_spans(
    const std::vector<std::pair<std::size_t, std::size_t>>& offsets,
    const std::vector<std::size_t>& classes, const LabelTable& id2label) {
  std::vector<EntitySpan> spans;
  // The type of each class seen so far; nullopt for "O" and missing entries.
  std::unordered_map<std::size_t, std::optional<std::u32string>> types;
  const std::size_t count = std::min(offsets.size(), classes.size());
  for (std::size_t i = 0; i < count; ++i) {
    const auto [start, end] = offsets[i];
    if (is_special(offsets[i]))
      continue;
    auto known = types.find(classes[i]);
    if (known == types.end()) {
      if (!id2label.is_object) {
        throw Error(ErrorKind::type, "id2label in config.json is not a JSON object");
      }
      std::optional<std::u32string> type;
      const auto entry = id2label.labels.find(std::to_string(classes[i]));
      if (entry != id2label.labels.end()) {
        if (!entry->second) {
          throw Error(ErrorKind::type, "the label of class " + std::to_string(classes[i]) +
                                           " in id2label is not a text");
        }
        const std::u32string& label = *entry->second;
        if (label != U"O")
          type = label.size() > 2 ? label.substr(2) : std::u32string();
      }
      known = types.emplace(classes[i], std::move(type)).first;
    }
    if (!known->second)
      continue;
    const std::u32string& type = *known->second;
    if (!spans.empty() && spans.back().type == type && start <= spans.back().end + 2) {
      spans.back().end = std::max(spans.back().end, end);
    } else {
      spans.push_back(EntitySpan{start, end, type});
    }
  }
  return spans;
}

std::u32string label_map(std::u32string_view type) {
  if (type == U"PER")
    return U"KISI";
  if (type == U"ORG")
    return U"KURUM";
  if (type == U"LOC")
    return U"LOKASYON";
  return std::u32string(type);
}

namespace {

// Distinct drafts in order of first addition.
class DraftCollector {
 public:
  void add(std::u32string text, std::u32string category) {
    // A draft of nothing but whitespace would mask nothing sensible.
    if (text.empty())
      return;
    if (!seen_.emplace(text, category).second)
      return;
    drafts_.push_back(DraftEntity{std::move(text), std::move(category)});
  }
  DraftEntities take() { return std::move(drafts_); }

 private:
  std::set<std::pair<std::u32string, std::u32string>> seen_;
  DraftEntities drafts_;
};

// The drafts of one chunk in the order the model found them, before they
// meet those of other chunks.
DraftEntities classify_chunk(const std::u32string& chunk, InferenceSession& session,
                             const Tokenizer& tokenizer, const LabelTable& id2label) {
  const auto encode = [&tokenizer](std::u32string_view piece) {
    return tokenizer.encode(piece, true);
  };
  std::vector<std::pair<std::size_t, std::size_t>> offsets;
  std::vector<std::size_t> classes;
  for (Encoding& window : split_into_windows(chunk, encode(chunk), encode)) {
    if (window.ids.empty())
      continue;  // nothing the model could look at
    const std::vector<std::size_t> window_classes =
        session.classify(window.ids, window.attention_mask, window.type_ids);
    offsets.insert(offsets.end(), window.offsets.begin(), window.offsets.end());
    classes.insert(classes.end(), window_classes.begin(), window_classes.end());
  }
  DraftEntities found;
  for (const EntitySpan& span : collect_entity_spans(offsets, classes, id2label)) {
    const std::size_t end = std::min(span.end, chunk.size());
    if (span.start >= end || end - span.start <= 2)
      continue;
    found.push_back(
        DraftEntity{text::strip(std::u32string_view(chunk).substr(span.start, end - span.start)),
                    label_map(span.type)});
  }
  return found;
}

// Chunks classified on worker threads, several at once, their drafts handed
// back to the calling thread in chunk order, so that the merged drafts are
// those of one chunk after the other. With a single worker, each chunk is
// classified on the calling thread as it is handed over.
class ChunkWorkers {
 public:
  // Chunks held, queued or under way or done but not merged, for each
  // worker: enough that a chunk that takes several runs does not leave the
  // other workers without work while its drafts hold up the merge, and
  // still only some kilobytes.
  static constexpr std::size_t kHeldPerWorker = 8;

  using Classify = std::function<DraftEntities(const std::u32string&)>;
  using Merge = std::function<void(DraftEntities&)>;

  ChunkWorkers(unsigned workers, Classify classify, Merge merge)
      : classify_(std::move(classify)),
        merge_(std::move(merge)),
        held_at_most_(kHeldPerWorker * workers) {
    if (workers <= 1)
      return;
    threads_.reserve(workers);
    try {
      for (unsigned i = 0; i < workers; ++i)
        threads_.emplace_back([this] { work(); });
    } catch (...) {
      stop();
      throw;
    }
  }
  ~ChunkWorkers() { stop(); }
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  void add(std::u32string chunk) {
    if (threads_.empty()) {
      DraftEntities found = classify_(chunk);
      merge_(found);
      return;
    }
    merge_until_held(held_at_most_ - 1);
    {
      std::lock_guard lock(mutex_);
      queued_.emplace_back(added_++, std::move(chunk));
    }
    work_ready_.notify_one();
  }

  // Returns once every chunk added has been merged.
  void finish() {
    if (!threads_.empty())
      merge_until_held(0);
  }

 private:
  struct Result {
    DraftEntities found;
    std::exception_ptr failure;
  };

  void work() {
    while (true) {
      std::pair<std::size_t, std::u32string> job;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_)
          return;
        job = std::move(queued_.front());
        queued_.pop_front();
      }
      Result result;
      try {
        result.found = classify_(job.second);
      } catch (...) {
        result.failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        done_.emplace(job.first, std::move(result));
      }
      result_ready_.notify_one();
    }
  }

  // Merges finished chunks in order until at most `held` chunks are
  // unmerged; the first failure met in that order is thrown.
  void merge_until_held(std::size_t held) {
    while (true) {
      std::vector<Result> ready;
      bool enough = false;
      {
        std::unique_lock lock(mutex_);
        result_ready_.wait(lock,
                           [&] { return added_ - merged_ <= held || done_.contains(merged_); });
        for (auto next = done_.find(merged_); next != done_.end(); next = done_.find(merged_)) {
          ready.push_back(std::move(next->second));
          done_.erase(next);
          ++merged_;
        }
        enough = added_ - merged_ <= held;
      }
      for (Result& result : ready) {
        if (result.failure)
          std::rethrow_exception(result.failure);
        merge_(result.found);
      }
      if (enough)
        return;
    }
  }

  // Chunks still queued are dropped; a run under way ends first.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_)
      thread.join();
    threads_.clear();
  }

  Classify classify_;
  Merge merge_;
  const std::size_t held_at_most_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<std::pair<std::size_t, std::u32string>> queued_;
  std::map<std::size_t, Result> done_;  // by chunk number
  std::size_t added_ = 0;               // chunks added, and the next one's number
  std::size_t merged_ = 0;              // chunks merged, and the next one's number
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

unsigned default_classify_workers() {
  return platform::usable_cores();
}

struct StreamedDrafts::State {
  State(InferenceSession& session, const Tokenizer& tokenizer, const LabelTable& id2label,
        unsigned threads)
      : workers(
            threads > 0 ? threads : default_classify_workers(),
            [&session, &tokenizer, &id2label](const std::u32string& chunk) {
              return classify_chunk(chunk, session, tokenizer, id2label);
            },
            [this](DraftEntities& found) {
              for (DraftEntity& draft : found)
                drafts.add(std::move(draft.text), std::move(draft.category));
            }) {}
  DraftCollector drafts;
  ChunkWorkers workers;  // after `drafts`, which it merges into
};

StreamedDrafts::StreamedDrafts(InferenceSession& session, const Tokenizer& tokenizer,
                               const LabelTable& id2label, std::function<void()> between_chunks,
                               unsigned workers)
    : between_chunks_(std::move(between_chunks)),
      state_(std::make_unique<State>(session, tokenizer, id2label, workers)) {}

StreamedDrafts::~StreamedDrafts() = default;

void StreamedDrafts::add_text(std::u32string_view more) {
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = more.find(U'\n', from);
    if (feed == std::u32string_view::npos) {
      partial_ += more.substr(from);
      break;
    }
    std::u32string_view paragraph = more.substr(from, feed - from);
    if (!partial_.empty()) {
      partial_ += paragraph;
      paragraph = partial_;
    }
    std::optional<std::u32string> chunk = chunks_.add(paragraph);
    partial_.clear();
    ended_ = added_ + feed + 1;
    if (chunk)
      classify(std::move(*chunk));
    from = feed + 1;
  }
  added_ += more.size();
}

DraftEntities StreamedDrafts::finish(std::u32string_view whole, IdentifierStage identifiers) {
  // The text ends in a paragraph that no line feed ends, empty when the text
  // ends with one; it is read from `whole`, so a caller that adds only whole
  // paragraphs never has it copied.
  std::optional<std::u32string> chunk = chunks_.add(whole.substr(std::min(ended_, whole.size())));
  partial_.clear();
  if (chunk)
    classify(std::move(*chunk));
  if ((chunk = chunks_.finish()))
    classify(std::move(*chunk));
  state_->workers.finish();
  DraftCollector& drafts = state_->drafts;
  const PatternSpans spans = find_pattern_spans(whole);
  for (PatternMatch& match : pattern_records(whole, spans)) {
    drafts.add(text::strip(match.word), std::move(match.entity_group));
  }
  if (identifiers == IdentifierStage::on) {
    for (PatternMatch& match : find_identifiers(whole, spans))
      drafts.add(std::move(match.word), std::move(match.entity_group));
  }
  return drafts.take();
}

void StreamedDrafts::classify(std::u32string chunk) {
  if (!first_chunk_ && between_chunks_)
    between_chunks_();
  first_chunk_ = false;
  state_->workers.add(std::move(chunk));
}

DraftEntities get_draft_entities_onnx(std::u32string_view text, InferenceSession& session,
                                      const Tokenizer& tokenizer, const LabelTable& id2label,
                                      const std::function<void()>& between_chunks,
                                      unsigned workers) {
  StreamedDrafts streamed(session, tokenizer, id2label, between_chunks, workers);
  // Whole paragraphs only: finish() reads the last one from the text.
  const std::size_t last_feed = text.rfind(U'\n');
  streamed.add_text(text.substr(0, last_feed == std::u32string_view::npos ? 0 : last_feed + 1));
  return streamed.finish(text);
}

}  // namespace korvelin::detect
