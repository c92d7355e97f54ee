#include "workspace/metadata.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "core/error.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::workspace {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- numbering

std::string upper_utf8(const std::string& s) {
  return text::encode_utf8(text::to_upper(text::decode_utf8(s)));
}

std::string padded_number(std::size_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 3) {
    digits.insert(0, 3 - digits.size(), '0');
  }
  return digits;
}

// A member as text; missing (or null) gives `fallback`.
Json string_member(const Json& record, const char* name, const char* fallback) {
  auto it = record.find(name);
  if (it == record.end() || it->is_null()) {
    return fallback;
  }
  return *it;
}

Json aliases_member(const Json& record) {
  auto it = record.find("aliases");
  if (it == record.end() || it->is_null()) {
    return Json::array();
  }
  return *it;
}

// ------------------------------------------------------------ serialisation

void write_string(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xf]);
        } else {
          // Everything else, non-ASCII included, goes out as it is.
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

class Writer {
 public:
  explicit Writer(std::string_view line_end) : line_end_(line_end) {}

  void value(const Json& v, std::size_t depth) {
    switch (v.type()) {
      case Json::value_t::object:
        container(v, depth, '{', '}');
        break;
      case Json::value_t::array:
        container(v, depth, '[', ']');
        break;
      case Json::value_t::string:
        write_string(out_, v.get_ref<const std::string&>());
        break;
      default:
        // Numbers, booleans and null: the library's compact form is exact.
        out_ += v.dump();
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void container(const Json& v, std::size_t depth, char open, char close) {
    out_.push_back(open);
    if (v.empty()) {
      out_.push_back(close);
      return;
    }
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) {
        out_.push_back(',');
      }
      first = false;
      newline(depth + 1);
      if (v.is_object()) {
        write_string(out_, it.key());
        out_ += ": ";
      }
      value(*it, depth + 1);
    }
    newline(depth);
    out_.push_back(close);
  }

  void newline(std::size_t depth) {
    out_ += line_end_;
    out_.append(2 * depth, ' ');
  }

  std::string_view line_end_;
  std::string out_;
};

// --------------------------------------------------------------- reading

const Json* list_member(const Json& document, const char* name) {
  auto it = document.find(name);
  if (it == document.end()) {
    return nullptr;
  }
  if (!it->is_array()) {
    throw Error(kMetadataFormatError, std::string("metadata document: \"") + name +
                                          "\" is not a list but " + it->type_name());
  }
  return &*it;
}

bool is_blank(std::u32string_view s) {
  return text::strip(s).empty();
}

}  // namespace

std::string derive_document_id(const std::string& original_pdf_path) {
  std::string name = original_pdf_path;
  const auto sep = name.find_last_of("\\/");
  if (sep != std::string::npos) {
    name = name.substr(sep + 1);
  } else if (name.size() >= 2 && name[1] == ':' &&
             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name = name.substr(2);
  }
  // Every ".pdf", in one left-to-right pass, not only the final one.
  std::string without;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 4, ".pdf") == 0) {
      i += 4;
    } else {
      without.push_back(name[i++]);
    }
  }
  // One underscore per code point that is not an ASCII letter or digit. A
  // name that is not UTF-8 (possible on Linux) falls back to one per byte.
  std::u32string points;
  try {
    points = text::decode_utf8(without);
  } catch (const Error&) {
    points.assign(without.begin(), without.end());
  }
  std::string id;
  for (char32_t c : points) {
    if (c >= 'a' && c <= 'z') {
      id.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      id.push_back(static_cast<char>(c));
    } else {
      id.push_back('_');
    }
  }
  return id;
}

Document format_and_assign_ids(const Json& grouped, const std::string& doc_id) {
  Document doc;
  doc["document_id"] = doc_id;
  doc["language"] = "tr";
  doc["anonymization_version"] = "v9_deterministic_heuristic";
  doc["entities"] = Json::array();
  doc["date_entities"] = Json::array();
  doc["indirect_identifiers"] = Json::array();

  // One counter per category for the whole document, shared by the three lists.
  std::unordered_map<std::string, std::size_t> counters;
  for (const char* list_name : {"entities", "date_entities", "indirect_identifiers"}) {
    auto list = grouped.find(list_name);
    if (list == grouped.end() || !list->is_array()) {
      continue;
    }
    const std::string kind = list_name;
    for (const auto& group : *list) {
      auto cat = group.find("category");
      const std::string category = upper_utf8(
          cat != group.end() && cat->is_string() ? cat->get<std::string>() : "BILINMEYEN");
      std::size_t& counter = counters.try_emplace(category, 1).first->second;
      const std::string number = padded_number(counter);
      const std::string mask = "[" + category + "_" + number + "]";
      Json rec;
      if (kind == "entities") {
        rec["entity_id"] = (category == "KISI" ? std::string("PERSON") : category) + "_" + number;
        rec["category"] = category;
        rec["role"] = string_member(group, "role", "unknown");
        rec["canonical_value"] = string_member(group, "canonical_value", "");
        rec["aliases"] = aliases_member(group);
        rec["mask"] = mask;
        rec["risk_level"] = "high";
      } else if (kind == "date_entities") {
        rec["entity_id"] = "DATE_" + number;
        rec["category"] = category;
        rec["canonical_value"] = string_member(group, "canonical_value", "");
        rec["aliases"] = aliases_member(group);
        rec["mask"] = mask;
        rec["risk_level"] = "medium";
      } else {
        rec["entity_id"] = "INDIRECT_" + number;
        rec["category"] = category;
        rec["value"] = string_member(group, "canonical_value", "");
        rec["aliases"] = aliases_member(group);
        rec["mask"] = mask;
        rec["risk_level"] = "medium";
      }
      doc[list_name].push_back(std::move(rec));
      ++counter;
    }
  }
  return doc;
}

std::string serialize_metadata(const Document& document, std::string_view line_end) {
  Writer w(line_end);
  w.value(document, 0);
  return w.take();
}

void write_metadata_file(const fs::path& path, const Document& document) {
  write_file_atomically(path, serialize_metadata(document), kPrivateFileMode);
}

Document parse_metadata(std::string_view bytes) {
  // The JSON library would skip a byte-order mark silently; the format has none.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    throw Error(kJsonDecodeError,
                "metadata document begins with a byte-order mark: line 1 column 1 (char 0)");
  }
  try {
    (void)text::decode_utf8(bytes);
  } catch (const Error& e) {
    throw Error(kUtf8Error, std::string("metadata document is not UTF-8: ") + e.what());
  }
  Document doc;
  try {
    doc = Document::parse(bytes);
  } catch (const nlohmann::json::exception& e) {
    throw Error(kJsonDecodeError, std::string("metadata document is not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) {
    throw Error(kMetadataFormatError,
                std::string("metadata document is not a JSON object but ") + doc.type_name());
  }
  return doc;
}

Document read_metadata_file(const fs::path& path) {
  return parse_metadata(platform::read_file(path));
}

std::vector<RestoreItem> restore_items(const Document& document) {
  std::vector<RestoreItem> items;
  for (const char* list_name : {"entities", "date_entities", "indirect_identifiers"}) {
    const Json* list = list_member(document, list_name);
    if (list == nullptr) {
      continue;
    }
    std::size_t index = 0;
    for (const auto& record : *list) {
      if (!record.is_object()) {
        throw Error(kMetadataFormatError, std::string("metadata document: ") + list_name + "[" +
                                              std::to_string(index) + "] is not an object");
      }
      ++index;
      // A present canonical_value wins even when it is empty or null.
      auto value = record.find("canonical_value");
      if (value == record.end()) {
        value = record.find("value");
      }
      std::u32string restored;
      if (value != record.end()) {
        if (value->is_string()) {
          restored = text::decode_utf8(value->get_ref<const std::string&>());
        } else if (!value->is_null()) {
          continue;
        }
      }
      if (is_blank(restored)) {
        continue;
      }
      auto mask = record.find("mask");
      if (mask == record.end() || !mask->is_string() ||
          mask->get_ref<const std::string&>().empty()) {
        continue;
      }
      items.push_back(
          {text::decode_utf8(mask->get_ref<const std::string&>()), std::move(restored)});
    }
  }
  return items;
}

std::u32string restore_text(std::u32string_view input, const std::vector<RestoreItem>& items) {
  std::u32string text(input);
  for (const auto& item : items) {
    if (item.mask.empty()) {
      continue;
    }
    std::u32string out;
    std::size_t last = 0;
    for (std::size_t pos = text.find(item.mask); pos != std::u32string::npos;
         pos = text.find(item.mask, last)) {
      out.append(text, last, pos - last);
      out += item.value;
      last = pos + item.mask.size();
    }
    if (last == 0) {
      continue;
    }
    out.append(text, last);
    text = std::move(out);
  }
  return text;
}

RecordCounts count_records(const Document& document) {
  RecordCounts counts;
  if (const Json* l = list_member(document, "entities")) {
    counts.entities = l->size();
  }
  if (const Json* l = list_member(document, "date_entities")) {
    counts.dates = l->size();
  }
  if (const Json* l = list_member(document, "indirect_identifiers")) {
    counts.indirect = l->size();
  }
  return counts;
}

}  // namespace korvelin::workspace
