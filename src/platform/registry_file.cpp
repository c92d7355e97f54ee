// The registry kept in one text file, for systems without a registry.
//
// The file uses the .reg text format that regedit exports, so a person can
// read it and a Windows user could import it:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\...\Korvelin]
//   "MUIVerb"="Korvelin"
//   @="the default value"
//
// It is written as UTF-8 (regedit's own exports are UTF-16). Inside quotes,
// backslash and double quote are escaped with a backslash as regedit does;
// line breaks, which regedit cannot write, are written \n and \r so that
// every value stays on its line. Only string values exist here.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace korvelin::platform {
namespace {

// Keeps registry keys and string values in a text file and offers them through the Registry
// interface. FileRegistry holds nothing but the path: an operation checks its key, reads the whole
// file through Parser into a list of keys, and searches that list. A change is then made in the
// list, turned back into text by format_registry_file and put in place by replace_file. Parser and
// format_registry_file must agree on layout and escapes, or the store could no longer read what it
// wrote. Names match without regard to case, and the spelling stored first is kept.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHive = "HKEY_CURRENT_USER\\";

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Key and value names compare without regard to letter case, as in the
// Windows registry (ASCII letters only; every name this program writes is
// ASCII).
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// The backslash test stops a mere prefix from matching: "Software\App" is below "Software", but
// "SoftwareX" is not. The size comparison comes first so that the index is in range.
bool is_below(std::string_view key, std::string_view ancestor) {
  return key.size() > ancestor.size() && key[ancestor.size()] == '\\' &&
         same_name(key.substr(0, ancestor.size()), ancestor);
}

[[noreturn]] void fail(const std::string& message) {
  throw Error(ErrorKind::registry, message);
}

// Keys are written between brackets without escaping, so a line break in one would split its line
// in the file. Empty path parts are refused as well: a leading, trailing or doubled backslash.
void check_key(const std::string& key) {
  if (key.empty() || key.front() == '\\' || key.back() == '\\' ||
      key.find("\\\\") != std::string::npos)
    fail("invalid registry key \"" + key + "\"");
  // Read as unsigned char so that UTF-8 bytes from 0x80 up are not taken for negative numbers and
  // refused as control characters.
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7f)
      fail("invalid character in registry key \"" + key + "\"");
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

class Parser {
 public:
  Parser(const std::string& text, const std::string& origin) : text_(text), origin_(origin) {}

  std::vector<RegistryKey> parse() {
    std::vector<RegistryKey> keys;
    bool header_seen = false;
    std::size_t pos = 0;
    // Skips a UTF-8 byte order mark, which would otherwise make the header comparison fail.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
      pos = 3;
    while (pos < text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string::npos)
        end = text_.size();
      std::string_view line(text_.data() + pos, end - pos);
      // Steps over the line break. For a last line without one, pos ends up past the text and the
      // loop stops.
      pos = end + 1;
      ++line_no_;
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      // Blank lines and comments are not stored, so the next change to the store writes the file
      // without them.
      if (line.empty() || line.front() == ';')
        continue;
      if (!header_seen) {
        if (line != kHeader)
          damaged("expected \"" + std::string(kHeader) + "\"");
        header_seen = true;
        continue;
      }
      if (line.front() == '[') {
        keys.push_back(RegistryKey{parse_key_line(line), {}});
        continue;
      }
      if (keys.empty())
        damaged("a value before the first key");
      add_value(keys.back(), parse_value_line(line));
    }
    // Reached without a header when no line had content. An empty file or one of line breaks alone
    // counts as an empty store, while one holding just comments is reported as damaged.
    if (!header_seen && !text_.empty() && text_.find_first_not_of("\r\n") != std::string::npos)
      damaged("expected \"" + std::string(kHeader) + "\"");
    return merge_repeated_keys(std::move(keys));
  }

 private:
  [[noreturn]] void damaged(const std::string& what) const {
    throw Error(ErrorKind::registry_file,
                origin_ + ":" + std::to_string(line_no_) + ": damaged registry file: " + what);
  }

  // Turns "[HKEY_CURRENT_USER\Software\App]" into "Software\App". One closing bracket is cut off
  // the end, so a key may itself contain ']'.
  std::string parse_key_line(std::string_view line) const {
    if (line.back() != ']')
      damaged("a key line must end with ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    if (!inner.empty() && inner.front() == '-')
      damaged("key deletions are not supported");
    // At least one character must follow the hive name and its backslash, so the hive itself is
    // not accepted as a key.
    if (inner.size() <= kHive.size() || !same_name(inner.substr(0, kHive.size()), kHive))
      damaged("keys must lie under HKEY_CURRENT_USER");
    std::string key(inner.substr(kHive.size()));
    try {
      check_key(key);
    } catch (const Error& e) {
      // check_key reports a bad key as a caller's mistake; here it came from the file, so it is
      // reported again with the file's name and line.
      damaged(e.what());
    }
    return key;
  }

  // Reads a quoted string starting at line[i] == '"'; leaves i after it.
  std::string parse_quoted(std::string_view line, std::size_t& i) const {
    std::string out;
    ++i;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"')
        return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, so the string counts as
      // unterminated.
      if (i >= line.size())
        break;
      char e = line[i++];
      switch (e) {
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          damaged(std::string("unknown escape \\") + e);
      }
    }
    damaged("unterminated string");
  }

  RegistryValue parse_value_line(std::string_view line) const {
    RegistryValue value;
    std::size_t i = 0;
    if (line[0] == '@') {
      i = 1;
    } else if (line[0] == '"') {
      value.name = parse_quoted(line, i);
      // The empty name is reserved for the default value, which format_registry_file writes as @.
      // Accepting "" too would give that value two spellings.
      if (value.name.empty())
        damaged("a value name written as \"\" (the default value is @)");
    } else {
      damaged("expected a key in [...] or a value");
    }
    if (i >= line.size() || line[i] != '=')
      damaged("expected '=' after the value name");
    ++i;
    if (i >= line.size() || line[i] != '"')
      damaged("only string values are supported");
    value.data = parse_quoted(line, i);
    if (line.find_first_not_of(" \t", i) != std::string_view::npos)
      damaged("unexpected text after the value");
    return value;
  }

  // The last data given for a name wins, but the value keeps the place and spelling of its first
  // appearance. This holds within one key block and when repeated blocks are merged.
  static void add_value(RegistryKey& key, RegistryValue value) {
    for (auto& v : key.values) {
      if (same_name(v.name, value.name)) {
        v.data = std::move(value.data);
        return;
      }
    }
    key.values.push_back(std::move(value));
  }

  // A key written twice (by hand) is one key, as when regedit imports it.
  static std::vector<RegistryKey> merge_repeated_keys(std::vector<RegistryKey> keys) {
    // set_string changes the first matching key and no other, so it relies on a path appearing
    // once in the list. Keys stay in the order of their first appearance.
    std::vector<RegistryKey> out;
    for (auto& key : keys) {
      auto it = std::find_if(out.begin(), out.end(),
                             [&](const RegistryKey& k) { return same_name(k.path, key.path); });
      if (it == out.end()) {
        out.push_back(std::move(key));
      } else {
        for (auto& v : key.values)
          add_value(*it, std::move(v));
      }
    }
    return out;
  }

  // Both are references, so the text and the origin must outlive the parser. parse_registry_file
  // meets this by parsing within a single expression.
  const std::string& text_;
  const std::string& origin_;
  std::size_t line_no_ = 0;
};

// Written whole beside the file and renamed there, so a reader sees the old
// file or the new one and never a part.
void replace_file(const std::filesystem::path& file, const std::string& text) {
  // The first write may come before the folder exists.
  create_parent_folders(file);
  write_file_atomically(file, text);
}

class FileRegistry final : public Registry {
 public:
  explicit FileRegistry(std::filesystem::path file) : file_(std::move(file)) {}

  void set_string(const std::string& key, const std::string& name,
                  const std::string& data) override {
    check_key(key);
    auto keys = read_registry_file(file_);
    // A missing key is appended with the caller's spelling, and `it` is taken from insert because
    // growing the list invalidates earlier iterators. An empty name matches the default value like
    // any other name.
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const RegistryKey& k) { return same_name(k.path, key); });
    if (it == keys.end())
      it = keys.insert(keys.end(), RegistryKey{key, {}});
    auto value = std::find_if(it->values.begin(), it->values.end(),
                              [&](const RegistryValue& v) { return same_name(v.name, name); });
    if (value == it->values.end()) {
      it->values.push_back({name, data});
    } else {
      value->data = data;
    }
    replace_file(file_, format_registry_file(keys));
  }

  // Keys above a written key exist too, as they would in the registry.
  bool key_exists(const std::string& key) override {
    check_key(key);
    auto keys = read_registry_file(file_);
    // Deeper keys count because set_string stores no entries for the parents: after writing
    // "Software\App\Menu", "Software\App" exists although it has no line of its own.
    return std::any_of(keys.begin(), keys.end(), [&](const RegistryKey& k) {
      return same_name(k.path, key) || is_below(k.path, key);
    });
  }

  void delete_tree(const std::string& key) override {
    check_key(key);
    auto keys = read_registry_file(file_);
    auto gone = std::remove_if(keys.begin(), keys.end(), [&](const RegistryKey& k) {
      return same_name(k.path, key) || is_below(k.path, key);
    });
    // With nothing to delete, the file is neither rewritten nor created.
    if (gone == keys.end())
      return;
    keys.erase(gone, keys.end());
    replace_file(file_, format_registry_file(keys));
  }

 private:
  std::filesystem::path file_;
};

}  // namespace

std::string format_registry_file(const std::vector<RegistryKey>& keys) {
  std::string out(kHeader);
  out += "\n";
  for (const auto& key : keys) {
    out += "\n[";
    out += kHive;
    out += key.path;
    out += "]\n";
    for (const auto& value : key.values) {
      // A key's default value has an empty name and becomes @="data"; other values become
      // "name"="data".
      out += value.name.empty() ? std::string("@") : quote(value.name);
      out += "=";
      out += quote(value.data);
      out += "\n";
    }
  }
  return out;
}

std::vector<RegistryKey> parse_registry_file(const std::string& text, const std::string& origin) {
  return Parser(text, origin).parse();
}

std::vector<RegistryKey> read_registry_file(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_file_if_exists(file);
  // A missing file reads as an empty list, which lets the first set_string start a new store.
  if (!text)
    return {};
  return parse_registry_file(*text, file.string());
}

std::filesystem::path user_data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over, since the store's location would then depend on the
  // current folder.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home)
    return std::filesystem::path(home) / ".local" / "share";
  throw Error(ErrorKind::os_error,
              "cannot find the user's data folder: neither XDG_DATA_HOME nor HOME is set");
}

std::filesystem::path default_registry_file() {
  return user_data_home() / "korvelin" / "registry.reg";
}

std::unique_ptr<Registry> make_file_registry(const std::filesystem::path& file) {
  return std::make_unique<FileRegistry>(file);
}

#ifndef _WIN32
std::unique_ptr<Registry> make_registry() {
  return make_file_registry(default_registry_file());
}
#endif

}  // namespace korvelin::platform
