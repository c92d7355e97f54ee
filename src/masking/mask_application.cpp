#include "masking/mask_application.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "masking/suffix_letters.h"
#include "text/regex.h"
#include "text/unicode.h"

namespace korvelin::masking {
namespace {

using Pair = Replacement;

// Longest first, so that "Ahmet Yılmaz" is replaced before "Ahmet"; the
// stable sort keeps list order among equal lengths. An empty alias, which
// replacement_list never gives, would stand everywhere and is left out.
std::vector<Pair> longest_first(std::vector<Pair> pairs) {
  std::erase_if(pairs, [](const Pair& p) { return p.alias.empty(); });
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.alias.size() > b.alias.size(); });
  return pairs;
}

// The alias literally, then an optional apostrophe suffix that must end at a
// word boundary. The boundary is asked for only at an alias edge that is a
// word character: "+90 555 …" after a blank and "A.Ş." before one must match too.
text::Regex pair_pattern(std::u32string_view alias) {
  const bool word_start = text::is_word_char(alias.front());
  const bool word_end = text::is_word_char(alias.back());
  std::u32string p;
  if (word_start) {
    p += U"\\b";
  }
  p += text::escape(alias);
  p += U"(?:\\s*['\u2019]\\s*[";
  p += suffix_letter_class();
  p += U"]+\\b)?";
  if (word_end) {
    p += U"\\b";
  }
  return text::Regex(p);
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// Replaces every match of the pair in `text`, building the result in `out`
// (whose storage is reused from pair to pair) and recording where the codes
// now stand. Returns false, leaving `out` alone, when nothing matched.
bool apply_pair(std::u32string_view text, const Pair& pair, std::u32string& out, Spans& codes) {
  const auto matches = pair_pattern(pair.alias).find_all(text);
  if (matches.empty()) {
    return false;
  }
  out.clear();
  codes.clear();
  std::size_t last = 0;
  for (const auto& m : matches) {
    out.append(text.substr(last, m.start - last));
    codes.emplace_back(out.size(), out.size() + pair.mask.size());
    out.append(pair.mask);
    last = m.end;
  }
  out.append(text.substr(last));
  return true;
}

// Aho-Corasick automaton over the aliases: reports every occurrence of every
// alias in a text in one pass. An alias that occurs nowhere cannot match its
// pattern, and a block of the text that holds no occurrence of it cannot hold
// a match, so both can be left out without changing the result.
class AliasIndex {
 public:
  explicit AliasIndex(const std::vector<Pair>& pairs) {
    nodes_.emplace_back();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      std::uint32_t node = 0;
      for (char32_t c : pairs[i].alias) {
        auto [it, inserted] = edges_.try_emplace(key(node, c), 0);
        if (inserted) {
          it->second = static_cast<std::uint32_t>(nodes_.size());
          nodes_.emplace_back();
        }
        node = it->second;
      }
      nodes_[node].outputs.push_back(i);
      max_length_ = std::max(max_length_, pairs[i].alias.size());
    }
    build_links();
  }

  // Calls report(pair, end) for every occurrence of a pair's alias in `text`
  // that ends (exclusive) at `end`.
  template <typename Report>
  void scan(std::u32string_view text, Report&& report) const {
    std::uint32_t node = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
      node = step(node, text[pos]);
      for (std::uint32_t n = nodes_[node].outputs.empty() ? nodes_[node].dict : node; n != kNone;
           n = nodes_[n].dict) {
        for (std::size_t out : nodes_[n].outputs) {
          report(out, pos + 1);
        }
      }
    }
  }

  std::size_t max_length() const { return max_length_; }

 private:
  struct Node {
    std::uint32_t fail = 0;
    std::uint32_t dict = kNone;  // nearest proper suffix node with outputs
    std::vector<std::size_t> outputs;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr char32_t kRootTableSize = 0x10000;

  static std::uint64_t key(std::uint32_t node, char32_t c) {
    return (static_cast<std::uint64_t>(node) << 32) | c;
  }

  std::uint32_t child(std::uint32_t node, char32_t c) const {
    // Most characters of a text leave the automaton at the root: a table
    // answers those without hashing.
    if (node == 0 && c < kRootTableSize) {
      return root_[c];
    }
    auto it = edges_.find(key(node, c));
    return it == edges_.end() ? kNone : it->second;
  }

  std::uint32_t step(std::uint32_t node, char32_t c) const {
    while (true) {
      const std::uint32_t next = child(node, c);
      if (next != kNone) {
        return next;
      }
      if (node == 0) {
        return 0;
      }
      node = nodes_[node].fail;
    }
  }

  void build_links() {
    // Breadth-first over the trie; the children of each node are found from
    // the edge table, grouped once by parent.
    std::vector<std::vector<std::pair<char32_t, std::uint32_t>>> children(nodes_.size());
    for (const auto& [k, target] : edges_) {
      children[static_cast<std::uint32_t>(k >> 32)].emplace_back(
          static_cast<char32_t>(k & 0xffffffffu), target);
    }
    for (const auto& [c, target] : children[0]) {
      if (c < kRootTableSize) {
        root_[c] = target;
      }
    }
    std::vector<std::uint32_t> queue;
    for (const auto& [c, target] : children[0]) {
      nodes_[target].fail = 0;
      queue.push_back(target);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::uint32_t node = queue[head];
      for (const auto& [c, target] : children[node]) {
        std::uint32_t f = nodes_[node].fail;
        while (true) {
          const std::uint32_t next = child(f, c);
          if (next != kNone && next != target) {
            nodes_[target].fail = next;
            break;
          }
          if (f == 0) {
            nodes_[target].fail = 0;
            break;
          }
          f = nodes_[f].fail;
        }
        const Node& fail_node = nodes_[nodes_[target].fail];
        nodes_[target].dict = fail_node.outputs.empty() ? fail_node.dict : nodes_[target].fail;
        queue.push_back(target);
      }
    }
  }

  std::vector<Node> nodes_;
  std::unordered_map<std::uint64_t, std::uint32_t> edges_;
  std::vector<std::uint32_t> root_ = std::vector<std::uint32_t>(kRootTableSize, kNone);
  std::size_t max_length_ = 0;
};

bool is_apostrophe(char32_t c) {
  return c == U'\'' || c == U'\u2019';
}

// The pair's pattern (pair_pattern) matched directly, without building a
// regular expression for every pair: the alias literally, the boundary in
// front when the alias starts with a word character, then the apostrophe
// suffix when one follows and ends at a word boundary, else the boundary
// behind when the alias ends with a word character. That is every way the
// pattern can match: blanks and apostrophes are not word characters and the
// suffix letters all are, so the suffix can only end where its letters run
// out, and after it the boundary behind always holds.
class PairMatcher {
 public:
  explicit PairMatcher(std::u32string_view alias)
      : alias_(alias),
        word_start_(text::is_word_char(alias.front())),
        word_end_(text::is_word_char(alias.back())) {}

  // As text::Regex::search(text, from, last_start) with pair_pattern(alias).
  std::optional<text::Match> search(std::u32string_view text, std::size_t from,
                                    std::size_t last_start) const {
    for (std::size_t p = text.find(alias_, from); p != std::u32string_view::npos && p <= last_start;
         p = text.find(alias_, p + 1)) {
      if (word_start_ && p > 0 && text::is_word_char(text[p - 1])) {
        continue;
      }
      if (auto end = match_end(text, p + alias_.size())) {
        return text::Match{p, *end};
      }
    }
    return std::nullopt;
  }

 private:
  std::optional<std::size_t> match_end(std::u32string_view text, std::size_t e) const {
    std::size_t q = e;
    while (q < text.size() && text::is_space(text[q])) {
      ++q;
    }
    if (q < text.size() && is_apostrophe(text[q])) {
      ++q;
      while (q < text.size() && text::is_space(text[q])) {
        ++q;
      }
      std::size_t r = q;
      while (r < text.size() && is_suffix_letter(text[r])) {
        ++r;
      }
      if (r > q && (r == text.size() || !text::is_word_char(text[r]))) {
        return r;
      }
    }
    if (word_end_ && e < text.size() && text::is_word_char(text[e])) {
      return std::nullopt;
    }
    return e;
  }

  std::u32string_view alias_;
  bool word_start_;
  bool word_end_;
};

// Freed small allocations stay with the process under glibc until trimmed.
void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The text cut into blocks. Each pair works only on the blocks where its
// alias occurs, each seen with enough of its neighbours that every pattern
// attempt reads exactly what it would read in the whole text.
class BlockedText {
 public:
  BlockedText(std::u32string_view text, std::size_t block_size) : block_size_(block_size) {
    for (std::size_t pos = 0; pos < text.size(); pos += block_size) {
      blocks_.emplace_back(text.substr(pos, block_size));
    }
    if (blocks_.empty()) {
      blocks_.emplace_back();
    }
    rep_.resize(blocks_.size());
    for (std::uint32_t b = 0; b < rep_.size(); ++b) {
      rep_[b] = b;
    }
  }

  std::uint32_t initial_block_of(std::size_t pos) const {
    return static_cast<std::uint32_t>(pos / block_size_);
  }

  // The block that now holds what block `b` held (blocks merge leftwards).
  std::uint32_t canonical(std::uint32_t b) {
    while (rep_[b] != b) {
      rep_[b] = rep_[rep_[b]];
      b = rep_[b];
    }
    return b;
  }

  // The whole text; the blocks are released on the way, and their memory is
  // given back to the system every few megabytes, so that the blocks and the
  // joined text are not both held in full.
  std::u32string take() {
    std::u32string out;
    std::size_t size = 0;
    for (const auto& b : blocks_) {
      size += b.size();
    }
    out.reserve(size);
    std::size_t since_trim = 0;
    for (auto& b : blocks_) {
      out += b;
      since_trim += b.size();
      std::u32string().swap(b);
      if (since_trim >= kTrimEvery) {
        give_back_free_memory();
        since_trim = 0;
      }
    }
    give_back_free_memory();
    return out;
  }

  // One pair over the blocks `ids` (canonical, ascending). `report` receives
  // each later occurrence found around the placed codes as (pair, block).
  template <typename Report>
  void apply(const Pair& pair, const std::vector<std::uint32_t>& ids, std::size_t max_alias,
             const AliasIndex& index, const std::vector<Pair>& pairs, Report&& report) {
    const PairMatcher pattern(pair.alias);
    // Every region is matched against the text as the pair found it. A
    // region reads at most one character of the non-empty block before it,
    // which lies in the region just before it at the earliest, and reads
    // forward only; so a region's result can be put in as soon as the next
    // region has been matched, and at most one region's copy is held at a time.
    std::optional<Edit> pending;
    struct Placed {
      std::uint32_t block;
      Spans codes;
    };
    std::vector<Placed> placed;
    auto put_in = [&](Edit& edit) {
      blocks_[edit.first] = std::move(edit.content);
      for (std::uint32_t b = edit.first + 1; b <= edit.last; ++b) {
        std::u32string().swap(blocks_[b]);  // its text lives on in `first`
        rep_[b] = edit.first;
      }
      placed.push_back({edit.first, std::move(edit.codes)});
    };
    std::uint32_t covered = 0;  // blocks below this are part of a region already
    for (std::uint32_t id : ids) {
      if (id < covered || blocks_[id].empty()) {
        continue;
      }
      Edit edit = match_region(pattern, pair, id);
      covered = edit.last + 1;
      if (!edit.codes.empty()) {
        if (pending) {
          put_in(*pending);
        }
        pending = std::move(edit);
      }
    }
    if (pending) {
      put_in(*pending);
    }
    // A new occurrence of an alias must overlap a placed code or the join
    // around it; scanning a window of the longest alias length around each
    // code finds them all.
    for (const auto& p : placed) {
      for (const auto& [start, end] : p.codes) {
        scan_window(p.block, start, end, max_alias - 1, index, pairs, report);
      }
    }
  }

 private:
  struct Edit {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::u32string content;
    Spans codes;  // in `content`
  };

  std::optional<std::uint32_t> prev_nonempty(std::uint32_t b) const {
    while (b > 0) {
      --b;
      if (!blocks_[b].empty()) {
        return b;
      }
    }
    return std::nullopt;
  }

  std::optional<std::uint32_t> next_nonempty(std::uint32_t b) const {
    for (++b; b < blocks_.size(); ++b) {
      if (!blocks_[b].empty()) {
        return b;
      }
    }
    return std::nullopt;
  }

  // The matches that start in blocks first..last (extended while a match runs
  // past them), replaced in a copy of those blocks.
  Edit match_region(const PairMatcher& pattern, const Pair& pair, std::uint32_t first) const {
    std::uint32_t last = first;
    std::u32string view;
    std::vector<text::Match> matches;
    std::size_t off = 0;
    std::size_t region_end = 0;
    while (true) {
      view.clear();
      matches.clear();
      // One character before, for the boundary in front of a match.
      if (auto p = prev_nonempty(first)) {
        view.push_back(blocks_[*p].back());
      }
      off = view.size();
      for (std::uint32_t b = first; b <= last; ++b) {
        view += blocks_[b];
      }
      region_end = view.size();
      // Behind the region, read as far as an attempt begun in the region can
      // look: past the latest possible end of the alias, over the longest
      // suffix shape (blanks, an apostrophe, blanks, suffix letters) and one
      // character more for the closing boundary.
      std::uint32_t next = last;
      auto have = [&](std::size_t index) {
        while (view.size() <= index) {
          auto n = next_nonempty(next);
          if (!n) {
            return false;  // the end of the text
          }
          view += blocks_[*n];
          next = *n;
        }
        return true;
      };
      std::size_t look = region_end + pair.alias.size() - 1;
      while (have(look) && text::is_space(view[look])) {
        ++look;
      }
      if (have(look) && is_apostrophe(view[look])) {
        ++look;
        while (have(look) && text::is_space(view[look])) {
          ++look;
        }
      }
      while (have(look) && is_suffix_letter(view[look])) {
        ++look;
      }
      (void)have(look);
      std::size_t from = off;
      bool overrun = false;
      while (from < region_end) {
        auto m = pattern.search(view, from, region_end - 1);
        if (!m) {
          break;
        }
        if (m->end > region_end) {
          overrun = true;
          break;
        }
        matches.push_back(*m);
        from = m->end;
      }
      if (!overrun) {
        break;
      }
      // The match runs into the next block: take that block into the region.
      last = *next_nonempty(last);
    }
    Edit edit;
    edit.first = first;
    edit.last = last;
    if (matches.empty()) {
      return edit;
    }
    const std::u32string_view region = std::u32string_view(view).substr(off, region_end - off);
    // The exact size, so that the block that keeps this text holds no spare
    // capacity.
    std::size_t size = region.size();
    for (const auto& m : matches) {
      size = size - (m.end - m.start) + pair.mask.size();
    }
    edit.content.reserve(size);
    std::size_t copied = 0;
    for (const auto& m : matches) {
      const std::size_t start = m.start - off;
      edit.content.append(region.substr(copied, start - copied));
      edit.codes.emplace_back(edit.content.size(), edit.content.size() + pair.mask.size());
      edit.content.append(pair.mask);
      copied = m.end - off;
    }
    edit.content.append(region.substr(copied));
    return edit;
  }

  template <typename Report>
  void scan_window(std::uint32_t block, std::size_t start, std::size_t end, std::size_t reach,
                   const AliasIndex& index, const std::vector<Pair>& pairs, Report&& report) const {
    // The window with the block each of its pieces comes from.
    std::vector<std::pair<std::size_t, std::uint32_t>> pieces;  // (window offset, block)
    std::u32string window;
    std::vector<std::pair<std::uint32_t, std::u32string_view>> before;
    std::size_t want = start < reach ? reach - start : 0;
    for (auto p = prev_nonempty(block); p && want > 0; p = prev_nonempty(*p)) {
      const std::u32string& b = blocks_[*p];
      const std::size_t take = std::min(want, b.size());
      before.emplace_back(*p, std::u32string_view(b).substr(b.size() - take));
      want -= take;
    }
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
      pieces.emplace_back(window.size(), it->first);
      window += it->second;
    }
    const std::u32string& own = blocks_[block];
    const std::size_t from = start > reach ? start - reach : 0;
    const std::size_t to = std::min(own.size(), end + reach);
    pieces.emplace_back(window.size(), block);
    window += std::u32string_view(own).substr(from, to - from);
    want = end + reach > own.size() ? end + reach - own.size() : 0;
    for (auto n = next_nonempty(block); n && want > 0; n = next_nonempty(*n)) {
      const std::u32string& b = blocks_[*n];
      const std::size_t take = std::min(want, b.size());
      pieces.emplace_back(window.size(), *n);
      window += std::u32string_view(b).substr(0, take);
      want -= take;
    }
    index.scan(window, [&](std::size_t pair, std::size_t occurrence_end) {
      const std::size_t occurrence_start = occurrence_end - pairs[pair].alias.size();
      auto it =
          std::upper_bound(pieces.begin(), pieces.end(), occurrence_start,
                           [](std::size_t pos, const auto& piece) { return pos < piece.first; });
      report(pair, std::prev(it)->second);
    });
  }

  static constexpr std::size_t kTrimEvery = 1 << 20;  // code points

  std::size_t block_size_;
  std::vector<std::u32string> blocks_;
  std::vector<std::uint32_t> rep_;
};

}  // namespace

namespace {

// The blocked algorithm over `pairs` (not empty) and `input` (not empty).
// `input` is read only up to the call of `release`, which lets the caller
// free it while the work goes on.
template <typename Release>
std::u32string apply_blocked(const std::vector<Pair>& pairs, std::u32string_view input,
                             std::size_t block_size, Release&& release) {
  const AliasIndex index(pairs);
  BlockedText blocks(input, std::max<std::size_t>(block_size, 1));
  // For every pair, the blocks in which an occurrence of its alias starts.
  std::vector<std::vector<std::uint32_t>> where(pairs.size());
  auto note = [&](std::size_t pair, std::uint32_t block) {
    auto& w = where[pair];
    if (w.empty() || w.back() != block) {
      w.push_back(block);
    }
  };
  index.scan(input, [&](std::size_t pair, std::size_t end) {
    note(pair, blocks.initial_block_of(end - pairs[pair].alias.size()));
  });
  release();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (where[i].empty()) {
      continue;
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(where[i].size());
    for (std::uint32_t b : where[i]) {
      ids.push_back(blocks.canonical(b));
    }
    std::vector<std::uint32_t>().swap(where[i]);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    blocks.apply(pairs[i], ids, index.max_length(), index, pairs,
                 [&](std::size_t pair, std::uint32_t block) {
                   if (pair > i) {
                     note(pair, block);
                   }
                 });
  }
  return blocks.take();
}

}  // namespace

std::vector<Replacement> replacement_list(const MetadataDocument& document) {
  std::vector<Replacement> pairs;
  for_each_in_list_order(document.records, [&pairs](const NumberedRecord& record) {
    const std::u32string code = mask_code_text(record.code());
    for (const auto& alias : record.aliases) {
      std::u32string stripped = text::strip(alias);
      if (!stripped.empty()) {
        pairs.push_back({std::move(stripped), code});
      }
    }
  });
  return pairs;
}

std::u32string apply_masking(std::u32string_view text, const MetadataDocument& document) {
  return apply_replacements(text, replacement_list(document));
}

void apply_masking_in_place(std::u32string& text, const MetadataDocument& document) {
  apply_replacements_in_place(text, replacement_list(document));
}

std::u32string apply_replacements(std::u32string_view input, std::vector<Replacement> pairs,
                                  std::size_t block_size) {
  if (pairs.empty() || input.empty()) {
    return std::u32string(input);
  }
  return apply_blocked(longest_first(std::move(pairs)), input, block_size, [] {});
}

void apply_replacements_in_place(std::u32string& text, std::vector<Replacement> pairs) {
  if (pairs.empty() || text.empty()) {
    return;
  }
  std::u32string masked =
      apply_blocked(longest_first(std::move(pairs)), text, kDefaultMaskingBlockSize,
                    [&text] { std::u32string().swap(text); });
  text.swap(masked);
}

std::u32string apply_replacements_unfiltered(std::u32string_view input,
                                             std::vector<Replacement> pairs) {
  std::u32string text(input);
  std::u32string next;
  Spans codes;
  for (const Pair& pair : longest_first(std::move(pairs))) {
    if (apply_pair(text, pair, next, codes)) {
      text.swap(next);
    }
  }
  return text;
}

}  // namespace korvelin::masking
