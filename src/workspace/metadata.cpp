/*
 * Turns grouped entities into the metadata document that ties each mask to its original value, and
 * reads such documents back to restore or count. For writing, format_and_assign_ids numbers the
 * groups, document_json builds a tree that keeps insertion order, and Writer lays it out as text.
 * For reading, parse_object checks the bytes in a fixed order before a tree is built, and both the
 * restore plan and the counts start from it. The reader goes by the value and mask of a record and
 * ignores its category, so the member names in shape_of must match those it looks up.
 */
#include "workspace/metadata.h"

#include <array>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/mask_code.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::workspace {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// ------------------------------------------------------------ serialisation

void write_string(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Read as unsigned so that bytes of 0x80 and above do not turn negative and pass for control
  // characters below.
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

// Prints a JSON tree with two spaces per level and a chosen line end. It keeps only a view of the
// line end, so that text must outlive the writer.
class Writer {
 public:
  explicit Writer(std::string_view line_end) : line_end_(line_end) {}

  // depth is the level of v itself; value and container call each other, one level deeper for each
  // container.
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

  // Moves the text out, so it is meant as the last call on a writer.
  std::string take() { return std::move(out_); }

 private:
  void container(const Json& v, std::size_t depth, char open, char close) {
    out_.push_back(open);
    // An empty container stays on one line as [] or {}, with no line break between the brackets.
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
      // Each member goes on its own line, one level in. For {"a": [1]} the "a" is indented by two
      // spaces, the 1 by four and the closing bracket of the list by two.
      newline(depth + 1);
      // Only object iterators have a key; asking an array iterator for one throws.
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

// The members of each list's records, in the order they are written.
struct RecordShape {
  bool with_role;
  const char* value_member;
  const char* risk_level;
};

// The third list calls its text "value" where the other two say "canonical_value".
// parse_restore_items accepts both names, so a new name here needs a change there too.
RecordShape shape_of(RecordList list) {
  switch (list) {
    case RecordList::entities:
      return {true, "canonical_value", "high"};
    case RecordList::date_entities:
      return {false, "canonical_value", "medium"};
    case RecordList::indirect_identifiers:
      break;
  }
  return {false, "value", "medium"};
}

std::string utf8(std::u32string_view s) {
  return text::encode_utf8(s);
}

// Members are written in the order they are assigned here, because the JSON type keeps insertion
// order. Moving a line changes the bytes of the file.
Json record_json(const NumberedRecord& record) {
  const CategoryRow& row = row_of(record.category);
  const RecordShape shape = shape_of(row.list);
  const std::string number = padded_number(record.number);
  Json rec;
  rec["entity_id"] = std::string(row.id_prefix) + "_" + number;
  rec["category"] = std::string(row.code);
  if (shape.with_role) {
    // Grouping gives every entity the same role; nothing reads it back.
    rec["role"] = "unknown";
  }
  rec[shape.value_member] = utf8(record.canonical_value);
  Json aliases = Json::array();
  for (const auto& alias : record.aliases) {
    aliases.push_back(utf8(alias));
  }
  rec["aliases"] = std::move(aliases);
  // This is the text parse_restore_items tests with is_mask_code; a record whose mask fails that
  // test is skipped on restore.
  rec["mask"] = utf8(mask_code_text(record.code()));
  rec["risk_level"] = shape.risk_level;
  return rec;
}

Json document_json(const MetadataDocument& document) {
  Json doc;
  doc["document_id"] = document.document_id;
  doc["language"] = "tr";
  doc["anonymization_version"] = "v9_deterministic_heuristic";
  // Creates the lists before any record is added, which fixes their order and writes a list
  // without records as [] instead of leaving it out.
  for (RecordList list : kRecordLists) {
    doc[std::string(list_name(list))] = Json::array();
  }
  for_each_in_list_order(document.records, [&doc](const NumberedRecord& record) {
    doc[std::string(list_name(list_of(record.category)))].push_back(record_json(record));
  });
  return doc;
}

// --------------------------------------------------------------- reading

const Json* list_member(const Json& document, RecordList list) {
  const std::string name(list_name(list));
  auto it = document.find(name);
  // A missing list is reported as null and callers treat it as empty. A list that is present with
  // another type, null included, is an error.
  if (it == document.end()) {
    return nullptr;
  }
  if (!it->is_array()) {
    throw Error(kMetadataFormatError,
                "metadata document: \"" + name + "\" is not a list but " + it->type_name());
  }
  // Points into the document, so it is valid only while the document lives unchanged.
  return &*it;
}

// Deeper than any document the mask command writes (four levels) by far,
// and shallow enough for every reader of the parsed value, some of which
// recurse.
constexpr std::size_t kMaxNesting = 64;

// Measured on the bytes before the parser builds anything: brackets outside
// strings.
void check_nesting(std::string_view bytes) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (in_string) {
      // Skips the character after a backslash, so an escaped quote does not end the string and
      // brackets after it are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Level 64 is still accepted; the bracket that opens level 65 fails.
      if (++depth > kMaxNesting) {
        throw Error(kJsonDecodeError, "metadata document is nested deeper than " +
                                          std::to_string(kMaxNesting) + " levels (char " +
                                          std::to_string(i) + ")");
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Only reached with depth above zero, so a stray closing bracket cannot wrap the unsigned
      // counter. Mismatched brackets are left for the parser to report.
      --depth;
    }
  }
}

// Parses JSON that names no member twice in one object: which of two values
// a reader takes is not something to guess about in the key to a document.
Json parse_strict(std::string_view bytes) {
  // One set of names per object that is still open, the innermost last. The same name at different
  // levels is fine: {"a": {"a": 1}} passes, {"a": 1, "a": 2} fails.
  std::vector<std::unordered_set<std::string>> members;
  const auto strict = [&members](int, nlohmann::json::parse_event_t event, Json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      members.emplace_back();
    } else if (event == Event::object_end) {
      members.pop_back();
    } else if (event == Event::key && !members.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!members.back().insert(key).second) {
        throw Error(kJsonDecodeError,
                    "metadata document names the member \"" + key + "\" twice in one object");
      }
    }
    // Returning false would make the parser drop the value without a word.
    return true;
  };
  return Json::parse(bytes, strict);
}

// The bytes of a stored document as its JSON object.
Json parse_object(std::string_view bytes) {
  // The JSON library would skip a byte-order mark silently; the format has none.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    throw Error(kJsonDecodeError,
                "metadata document begins with a byte-order mark: line 1 column 1 (char 0)");
  }
  // Checked separately so that bad encoding gets its own error kind; the parser would report it as
  // a JSON error. The decoded text itself is not needed.
  try {
    (void)text::decode_utf8(bytes);
  } catch (const Error& e) {
    throw Error(kUtf8Error, std::string("metadata document is not UTF-8: ") + e.what());
  }
  check_nesting(bytes);
  Json doc;
  try {
    // The duplicate-name error is not one of the library's exceptions, so it passes the handler
    // below with its own message.
    doc = parse_strict(bytes);
  } catch (const nlohmann::json::exception& e) {
    throw Error(kJsonDecodeError, std::string("metadata document is not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) {
    throw Error(kMetadataFormatError,
                std::string("metadata document is not a JSON object but ") + doc.type_name());
  }
  return doc;
}

bool is_blank(std::u32string_view s) {
  return text::strip(s).empty();
}

}  // namespace

// Takes the file name, removes ".pdf" and maps the rest to A-Z, 0-9 and underscore: "C:\docs\Rapor
// 1.pdf" gives "RAPOR_1". Both kinds of slash separate on every platform here, so the id of a
// given path does not depend on the system.
std::string derive_document_id(const std::string& original_pdf_path) {
  std::string name = original_pdf_path;
  const auto sep = name.find_last_of("\\/");
  if (sep != std::string::npos) {
    name = name.substr(sep + 1);
  } else if (name.size() >= 2 && name[1] == ':' &&
             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    // A drive prefix matters only without a separator, as in "C:a.pdf"; otherwise the cut above
    // has already removed it.
    name = name.substr(2);
  }
  // Every ".pdf", in one left-to-right pass, not only the final one.
  std::string without;
  // The match is case-sensitive, so ".PDF" stays and ends up as "_PDF". The result is not scanned
  // again: ".p.pdfdf" loses its middle and keeps the ".pdf" that this forms.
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
    // Where char is signed, bytes from 0x80 widen to very large values. Those miss the ASCII
    // ranges below too, so each still becomes an underscore.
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

// Numbers start at 1 in each category and follow the list order of the groups, so the order of
// grouped decides which entity gets which id and mask.
MetadataDocument format_and_assign_ids(const GroupedEntities& grouped, const std::string& doc_id) {
  MetadataDocument doc{doc_id, {}};
  doc.records.reserve(grouped.size());
  // One counter per category for the whole document, shared by the three lists.
  std::array<std::size_t, kCategoryTable.size()> counters{};
  for_each_in_list_order(grouped, [&](const AliasGroup& group) {
    // The category's numeric value is the index, so it has to stay below the size of
    // kCategoryTable.
    const std::size_t number = ++counters[static_cast<std::size_t>(group.category)];
    doc.records.push_back({group.category, number, group.canonical_value, group.aliases});
  });
  return doc;
}

std::string serialize_metadata(const MetadataDocument& document, std::string_view line_end) {
  Writer w(line_end);
  w.value(document_json(document), 0);
  return w.take();
}

// The full text is built before the file is touched, so a failure while serializing leaves an
// existing file as it was. The private mode is there because the document holds the original
// values.
void write_metadata_file(const fs::path& path, const MetadataDocument& document) {
  write_file_atomically(path, serialize_metadata(document), kPrivateFileMode);
}

// A document of the wrong shape throws, while a single unusable record is only listed in skipped
// and the rest still go into the plan. Items keep the order of the lists and of the records in
// them.
RestorePlan parse_restore_items(std::string_view bytes) {
  const Json document = parse_object(bytes);
  RestorePlan plan;
  for (RecordList list : kRecordLists) {
    const Json* records = list_member(document, list);
    if (records == nullptr) {
      continue;
    }
    std::size_t index = 0;
    for (const auto& record : *records) {
      // Names a record by its list and its zero-based position. The index moves on before any
      // continue, so skipped records are counted and the position matches the file.
      const std::string where = std::string(list_name(list)) + "[" + std::to_string(index) + "]";
      ++index;
      if (!record.is_object()) {
        throw Error(kMetadataFormatError, "metadata document: " + where + " is not an object");
      }
      // A present canonical_value wins even when it is empty or null.
      auto value = record.find("canonical_value");
      if (value == record.end()) {
        value = record.find("value");
      }
      std::u32string restored;
      // A missing or null value leaves restored empty and is dropped further down as blank. A
      // number, boolean, list or object cannot be restored and puts the record in skipped.
      if (value != record.end()) {
        if (value->is_string()) {
          restored = text::decode_utf8(value->get_ref<const std::string&>());
        } else if (!value->is_null()) {
          plan.skipped.push_back(where);
          continue;
        }
      }
      auto mask = record.find("mask");
      std::u32string code;
      if (mask != record.end() && mask->is_string()) {
        code = text::decode_utf8(mask->get_ref<const std::string&>());
      }
      // A missing mask or one that is not a string arrives here as an empty code and goes through
      // the same test.
      if (!is_mask_code(code)) {
        plan.skipped.push_back(where);
        continue;
      }
      // Comes after the mask test, so a blank value with a bad mask is still listed as skipped,
      // while one with a good mask is left out without being listed.
      if (is_blank(restored)) {
        continue;
      }
      plan.items.push_back({std::move(code), std::move(restored)});
    }
  }
  return plan;
}

RestorePlan read_restore_items(const fs::path& path) {
  return parse_restore_items(platform::read_file(path));
}

// Counts the entries of each list without looking inside them, so the total can exceed the number
// of items parse_restore_items returns for the same bytes.
RecordCounts parse_record_counts(std::string_view bytes) {
  const Json document = parse_object(bytes);
  const auto length = [&document](RecordList list) -> std::size_t {
    const Json* records = list_member(document, list);
    return records == nullptr ? 0 : records->size();
  };
  return {length(RecordList::entities), length(RecordList::date_entities),
          length(RecordList::indirect_identifiers)};
}

RecordCounts read_record_counts(const fs::path& path) {
  return parse_record_counts(platform::read_file(path));
}

}  // namespace korvelin::workspace
