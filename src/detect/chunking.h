#pragma once
// Chunked token classification: the model sees a document as chunks of whole
// lines, each classified on its own, and the pattern detectors see the whole
// text. All positions and lengths count code points.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/draft_entity.h"
#include "detect/label_table.h"
#include "detect/onnx_runtime.h"
#include "tokenizer/tokenizer.h"

namespace korvelin::detect {

using tokenizer::Encoding;
using tokenizer::Tokenizer;

// Paragraphs are joined into one chunk while the chunk plus the next
// paragraph stays below this many code points.
inline constexpr std::size_t kChunkLength = 1500;
// Positions the model sees in one run, special tokens included.
inline constexpr std::size_t kMaxPositions = 512;

// Splits the text at every line feed into paragraphs and joins consecutive
// paragraphs, each followed by a line feed, into chunks; chunks that hold
// nothing but whitespace are dropped.
std::vector<std::u32string> build_chunks(std::u32string_view text);

// The chunks of build_chunks, built paragraph by paragraph: the rule looks at
// one paragraph at a time, so a text that arrives in parts is chunked exactly
// as the whole text would be.
class ChunkBuilder {
 public:
  // Takes the next paragraph (without its line feed); returns the chunk that
  // it completes, if any.
  std::optional<std::u32string> add(std::u32string_view paragraph);
  // After the last paragraph: the chunk still open, if any.
  std::optional<std::u32string> finish();

 private:
  std::u32string current_;
};

// Cuts a chunk whose encoding `whole` holds more than `max_positions`
// positions into windows of at most `max_positions` each, special tokens
// included, so that no part of the chunk goes unclassified. Windows are cut
// at token boundaries, at a whitespace where one lies in reach, and each is
// encoded anew with `encode`; the returned encodings carry spans in the
// chunk's positions. An encoding that fits comes back as the only window.
using EncodeFn = std::function<Encoding(std::u32string_view)>;
std::vector<Encoding> split_into_windows(std::u32string_view chunk, Encoding whole,
                                         const EncodeFn& encode,
                                         std::size_t max_positions = kMaxPositions);

// One detection of the model inside a chunk: [start, end) and the label's
// type (the label without its two-character prefix).
struct EntitySpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u32string type;
  friend bool operator==(const EntitySpan&, const EntitySpan&) = default;
};

// Walks the classified positions of one chunk, first to last: special tokens
// (span (0, 0)) and "O" positions are skipped; a position of the last span's
// type that starts at most 2 code points after that span's end extends it;
// anything else opens a new span. Classes without an entry in `id2label`
// count as "O". Throws korvelin::Error{"TypeError", ...} at the first
// position looked up when `id2label` is not an object, or when the label
// looked up is not a text.
std::vector<EntitySpan> collect_entity_spans(
    const std::vector<std::pair<std::size_t, std::size_t>>& offsets,
    const std::vector<std::size_t>& classes, const LabelTable& id2label);

// PER -> "KISI", ORG -> "KURUM", LOC -> "LOKASYON"; any other type is its
// own category code.
std::u32string label_map(std::u32string_view type);

// How many chunks are classified at once when a caller does not say: one
// for each core the process may use (platform::usable_cores()). Each run
// then has a core to itself, so the session should run on one thread
// (load_model_bundle's does): one runtime thread pool spread over the cores
// keeps them far less busy on chunks of this size.
unsigned default_classify_workers();

// All draft entities of one document: the model's over the chunks (a span
// longer than 2 code points, stripped), then the pattern detectors' over the
// whole text (stripped). Equal pairs collapse; the order is the model's
// drafts in order of first detection, then the pattern drafts in detector
// order and order of first appearance. `between_chunks` runs on the calling
// thread between two chunks, so that a caller can keep its window
// responsive. Up to `workers` chunks are classified at once on threads of
// their own (0: default_classify_workers(); 1: on the calling thread); the
// drafts are the same for any number. Failures of the tokenizer, the session
// or the label table propagate, the first chunk's first; nothing partial is
// returned.
DraftEntities get_draft_entities_onnx(std::u32string_view text, InferenceSession& session,
                                      const Tokenizer& tokenizer, const LabelTable& id2label,
                                      const std::function<void()>& between_chunks = {},
                                      unsigned workers = 0);

// Whether the identifier detectors (detect/identifiers.h) run after the
// pattern detectors.
enum class IdentifierStage { off, on };

// get_draft_entities_onnx over a text that arrives in parts (the pages of a
// PDF while later ones are still extracted): each chunk is handed to the
// workers as soon as the text that completes it has been added, and
// finish() gives the very drafts that get_draft_entities_onnx gives for the
// whole text. At most twice `workers` chunks are held at a time: adding
// text waits for the oldest while that many are unfinished. A failure of a
// chunk comes out of the add_text() or finish() call that meets it in chunk
// order. The session, tokenizer, label table and callback must outlive the
// object, which stops and joins its threads whichever way it goes. A failure
// leaves the object unusable.
class StreamedDrafts {
 public:
  StreamedDrafts(InferenceSession& session, const Tokenizer& tokenizer, const LabelTable& id2label,
                 std::function<void()> between_chunks = {}, unsigned workers = 0);
  // `more` continues the text added so far; every chunk that it completes
  // is classified now.
  void add_text(std::u32string_view more);
  // `whole` is all the text added, in order. Classifies the last chunk, runs
  // the pattern detectors over `whole` and, when asked, the identifier
  // detectors after them, and returns the drafts (the identifiers' last).
  DraftEntities finish(std::u32string_view whole,
                       IdentifierStage identifiers = IdentifierStage::off);
  ~StreamedDrafts();
  StreamedDrafts(const StreamedDrafts&) = delete;
  StreamedDrafts& operator=(const StreamedDrafts&) = delete;

 private:
  struct State;
  void classify(std::u32string chunk);

  std::function<void()> between_chunks_;
  ChunkBuilder chunks_;
  std::u32string partial_;  // the paragraph that no line feed has ended yet
  std::size_t added_ = 0;   // code points added
  std::size_t ended_ = 0;   // code points up to and with the last line feed added
  bool first_chunk_ = true;
  std::unique_ptr<State> state_;
};

}  // namespace korvelin::detect
