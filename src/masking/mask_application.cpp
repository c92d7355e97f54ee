#include "masking/mask_application.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/error.h"
#include "text/regex.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::masking {
namespace {

using Json = nlohmann::ordered_json;

struct Pair {
  std::u32string alias;
  std::u32string mask;
};

[[noreturn]] void fail(const std::string& message) {
  throw Error("MetadataFormatError", message);
}

// The (alias, mask) pairs in document order: entities, date_entities,
// indirect_identifiers; each record's aliases in list order. Blank aliases
// are left out; nothing else is merged.
std::vector<Pair> replacement_list(const Json& document) {
  std::vector<Pair> pairs;
  for (const char* list_name : {"entities", "date_entities", "indirect_identifiers"}) {
    auto list = document.find(list_name);
    if (list == document.end()) {
      continue;
    }
    if (!list->is_array()) {
      fail(std::string("\"") + list_name + "\" is not a list");
    }
    std::size_t index = 0;
    for (const auto& record : *list) {
      const std::string where = std::string(list_name) + "[" + std::to_string(index++) + "]";
      if (!record.is_object()) {
        fail(where + " is not an object");
      }
      auto mask = record.find("mask");
      if (mask == record.end() || !mask->is_string()) {
        fail(where + " has no \"mask\" text");
      }
      auto aliases = record.find("aliases");
      if (aliases == record.end() || !aliases->is_array()) {
        fail(where + " has no \"aliases\" list");
      }
      const std::u32string code = text::decode_utf8(mask->get_ref<const std::string&>());
      for (const auto& alias : *aliases) {
        if (!alias.is_string()) {
          fail(where + " has an alias that is not a text");
        }
        std::u32string stripped =
            text::strip(text::decode_utf8(alias.get_ref<const std::string&>()));
        if (!stripped.empty()) {
          pairs.push_back({std::move(stripped), code});
        }
      }
    }
  }
  // Longest first, so that "Ahmet Yılmaz" is replaced before "Ahmet"; the
  // stable sort keeps document order among equal lengths.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.alias.size() > b.alias.size(); });
  return pairs;
}

// The letters a suffix after an apostrophe may consist of; İ is not among them.
constexpr std::u32string_view kTrChars =
    U"a-zA-Z\u00e7\u011f\u0131\u00f6\u015f\u00fc\u00c7\u011eI\u00d6\u015e\u00dc";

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
  p += kTrChars;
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

// Aho-Corasick automaton over the aliases. It tells which aliases occur in a
// text as substrings; an alias that occurs nowhere cannot match its pattern,
// so its pass over the text can be left out without changing the result.
class AliasIndex {
 public:
  explicit AliasIndex(const std::vector<Pair>& pairs) : present_(pairs.size(), false) {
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

  // Marks every alias that occurs in `text`.
  void scan(std::u32string_view text) {
    std::uint32_t node = 0;
    for (char32_t c : text) {
      node = step(node, c);
      mark(node);
    }
  }

  bool present(std::size_t pair) const { return present_[pair]; }
  std::size_t max_length() const { return max_length_; }

 private:
  struct Node {
    std::uint32_t fail = 0;
    std::uint32_t dict = kNone;  // nearest proper suffix node with outputs
    bool seen = false;           // its outputs and those behind `dict` are marked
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

  void mark(std::uint32_t node) {
    // Once a node has been seen, everything its suffix chain names is marked.
    for (std::uint32_t n = nodes_[node].outputs.empty() ? nodes_[node].dict : node;
         n != kNone && !nodes_[n].seen; n = nodes_[n].dict) {
      nodes_[n].seen = true;
      for (std::size_t out : nodes_[n].outputs) {
        present_[out] = true;
      }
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
  std::vector<bool> present_;
  std::size_t max_length_ = 0;
};

}  // namespace

std::u32string apply_masking_from_json(std::u32string_view input, const Json& document) {
  const std::vector<Pair> pairs = replacement_list(document);
  std::u32string text(input);
  if (pairs.empty()) {
    return text;
  }
  AliasIndex index(pairs);
  index.scan(text);
  std::u32string next;
  Spans codes;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!index.present(i) || !apply_pair(text, pairs[i], next, codes)) {
      continue;
    }
    text.swap(next);
    // Text that no replacement touched was scanned before. A new occurrence of
    // an alias must overlap a placed code or the join around it, so scanning a
    // window of the longest alias length around each code finds them all.
    const std::size_t reach = index.max_length() - 1;
    for (const auto& [start, end] : codes) {
      const std::size_t from = start > reach ? start - reach : 0;
      const std::size_t to = std::min(text.size(), end + reach);
      index.scan(std::u32string_view(text).substr(from, to - from));
    }
  }
  return text;
}

std::u32string apply_masking_from_json_unfiltered(std::u32string_view input, const Json& document) {
  std::u32string text(input);
  std::u32string next;
  Spans codes;
  for (const Pair& pair : replacement_list(document)) {
    if (apply_pair(text, pair, next, codes)) {
      text.swap(next);
    }
  }
  return text;
}

}  // namespace korvelin::masking
