// Post-processors, each built from its JSON object.
#include "tokenizer/processors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace korvelin::tokenizer::detail {

namespace {

// The id of a [token, id] pair.
std::int64_t pair_id(const json& j, const char* key, std::string_view component) {
  // Only the shape of the pair is checked, and get_id reads the number. The token text must be a
  // string but is not compared with anything.
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string()) {
    fail(std::string(component) + ": \"" + key + "\" is not [token, id]");
  }
  return get_id((*it)[1], component);
}

// Special tokens cover no text, so their offsets are (0, 0) and their whitespace counts zero.
EncodedToken special_token(std::int64_t id, std::int64_t type_id) {
  return {id, type_id, 0, 0, true, 0, 0};
}

// Wraps the tokens as cls, text, sep, with type 0 for the two added ones. Offsets and types of the
// text tokens are left alone.
class BertProcessing final : public PostProcessor {
 public:
  // Both pairs are required even if special tokens are never asked for later; a missing one fails
  // at load time.
  explicit BertProcessing(const json& j)
      : sep_(pair_id(j, "sep", "BertProcessing")), cls_(pair_id(j, "cls", "BertProcessing")) {}
  std::vector<EncodedToken> process(std::vector<EncodedToken> tokens,
                                    bool add_special_tokens) const override {
    if (!add_special_tokens)
      return tokens;
    tokens.insert(tokens.begin(), special_token(cls_, 0));
    tokens.push_back(special_token(sep_, 0));
    return tokens;
  }

 private:
  std::int64_t sep_;
  std::int64_t cls_;
};

// Adds cls and sep like BertProcessing, but first can shrink the offsets so that they leave out
// the whitespace at the ends of a token. The trimming depends on trim_offsets_ alone and also
// happens when no special tokens are wanted.
class RobertaProcessing final : public PostProcessor {
 public:
  explicit RobertaProcessing(const json& j)
      : sep_(pair_id(j, "sep", "RobertaProcessing")),
        cls_(pair_id(j, "cls", "RobertaProcessing")),
        trim_offsets_(j.value("trim_offsets", true)),
        add_prefix_space_(j.value("add_prefix_space", true)) {}

  std::vector<EncodedToken> process(std::vector<EncodedToken> tokens,
                                    bool add_special_tokens) const override {
    if (trim_offsets_) {
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        EncodedToken& t = tokens[i];
        std::size_t lead = t.lead_ws;
        const std::size_t trail = t.trail_ws;
        if (lead == 0 && trail == 0)
          continue;
        if (lead > 0) {
          // At the start of the text a single leading blank is taken for the added prefix, which
          // has no character in the text, so the start stays. A token at (0, 2) with lead 1 keeps
          // start 0, while one at (3, 6) with lead 1 moves to start 4. Two blanks at the start are
          // both trimmed.
          const bool is_first = i == 0 || t.start == 0;
          if (is_first && add_prefix_space_ && lead == 1)
            lead = 0;
          // Limited to the end, since an all-blank token counts the same characters on both sides.
          // A token at (3, 4) with lead 1 and trail 1 gets start 4 here, and below its end stays
          // at 4, which leaves an empty span and not a reversed one.
          t.start = std::min(t.start + lead, t.end);
        }
        // The offsets are unsigned, so the comparison keeps the subtraction from wrapping below
        // zero.
        if (trail > 0 && t.end >= trail)
          t.end = std::max(t.end - trail, t.start);
      }
    }
    if (!add_special_tokens)
      return tokens;
    // Inserted after the trimming loop, where i == 0 has to mean the first token of the text and
    // not cls.
    tokens.insert(tokens.begin(), special_token(cls_, 0));
    tokens.push_back(special_token(sep_, 0));
    return tokens;
  }
  // Tells the tokenizer to fill in lead_ws and trail_ws. Without that both stay zero and the loop
  // in process() changes nothing.
  bool needs_token_text() const override { return trim_offsets_; }

 private:
  std::int64_t sep_;
  std::int64_t cls_;
  bool trim_offsets_;
  bool add_prefix_space_;
};

// Turns the "single" template into a flat list of items when it is built. Names are resolved to
// ids then, so an unknown name fails at load time and process() needs no lookups.
class TemplateProcessing final : public PostProcessor {
 public:
  explicit TemplateProcessing(const json& j) {
    auto specials = j.find("special_tokens");
    std::unordered_map<std::string, std::vector<std::int64_t>> ids;
    // The table may be absent as long as the template names no special token; a name that is used
    // but not listed fails below.
    if (specials != j.end() && specials->is_object()) {
      for (auto it = specials->begin(); it != specials->end(); ++it) {
        auto list = it.value().find("ids");
        if (list == it.value().end() || !list->is_array()) {
          fail("TemplateProcessing: special token \"" + it.key() + "\" has no ids");
        }
        std::vector<std::int64_t> v;
        for (const json& id : *list)
          v.push_back(get_id(id, "TemplateProcessing"));
        // One name can stand for several ids, which process() puts out in this order.
        ids[it.key()] = std::move(v);
      }
    }
    auto single = j.find("single");
    if (single == j.end() || !single->is_array())
      fail("TemplateProcessing: \"single\" is missing");
    for (const json& piece : *single) {
      Item item;
      if (piece.contains("SpecialToken")) {
        const json& sp = piece["SpecialToken"];
        const std::string name = sp.value("id", "");
        auto found = ids.find(name);
        if (found == ids.end()) {
          fail("TemplateProcessing: missing special token \"" + name + "\"");
        }
        item.ids = found->second;
        item.type_id = sp.value("type_id", 0);
      } else if (piece.contains("Sequence")) {
        const json& sq = piece["Sequence"];
        // Only single sequences are encoded, so a template that refers to anything but "A" is
        // rejected. A missing id counts as "A".
        if (sq.value("id", "A") != "A") {
          fail("TemplateProcessing: the single template refers to the second sequence");
        }
        item.sequence = true;
        item.type_id = sq.value("type_id", 0);
      } else {
        fail("TemplateProcessing: unknown template piece");
      }
      items_.push_back(std::move(item));
    }
  }

  std::vector<EncodedToken> process(std::vector<EncodedToken> tokens,
                                    bool add_special_tokens) const override {
    std::vector<EncodedToken> out;
    out.reserve(tokens.size() + 4);
    for (const Item& item : items_) {
      if (item.sequence) {
        // Copies each token, because a template may place the sequence more than once and with
        // different types. A template without a Sequence item yields no text tokens.
        for (EncodedToken t : tokens) {
          t.type_id = item.type_id;
          out.push_back(t);
        }
      } else if (add_special_tokens) {
        // Leaving out the special tokens skips only these items; the type ids from the template
        // still reach the text tokens.
        for (std::int64_t id : item.ids)
          out.push_back(special_token(id, item.type_id));
      }
    }
    return out;
  }

 private:
  // One step of the template: either the place of the text tokens, with ids left empty, or the ids
  // of a special token. type_id applies to whatever the step puts out.
  struct Item {
    bool sequence = false;
    std::int64_t type_id = 0;
    std::vector<std::int64_t> ids;
  };
  std::vector<Item> items_;
};

}  // namespace

// A null definition gives a null pointer, and the tokenizer then uses the model's tokens as they
// are, whatever add_special_tokens says.
std::unique_ptr<PostProcessor> make_post_processor(const json& j) {
  if (j.is_null())
    return nullptr;
  const std::string type = json_type(j);
  if (type == "BertProcessing")
    return std::make_unique<BertProcessing>(j);
  if (type == "RobertaProcessing")
    return std::make_unique<RobertaProcessing>(j);
  if (type == "TemplateProcessing")
    return std::make_unique<TemplateProcessing>(j);
  fail("unsupported post-processor \"" + type + "\"");
}

}  // namespace korvelin::tokenizer::detail
