#pragma once
// What the submenu tests share: a store that records (and can refuse)
// writes, and the layout an install writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/registry.h"
#include "support/temp_dir.h"

namespace korvelin::test_support {

namespace fs = std::filesystem;

struct Row {
  std::string key, name, data;
  friend bool operator==(const Row&, const Row&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "[" << row.key << "] \"" << row.name << "\" = \"" << row.data << "\"";
}

// Passes everything on to a real store and records the writes in order.
// With fail_at set, the write of that number (counted from 1) and every
// later one fails; with keep_on_delete, deleting does nothing at all, as
// when `reg` was refused.
class RecordingRegistry : public platform::Registry {
 public:
  explicit RecordingRegistry(platform::Registry& inner) : inner_(inner) {}

  void set_string(const std::string& key, const std::string& name,
                  const std::string& data) override {
    if (fail_at && rows.size() + 1 >= *fail_at)
      throw Error(ErrorKind::os_error, "Access is denied");
    inner_.set_string(key, name, data);
    rows.push_back({key, name, data});
  }
  bool key_exists(const std::string& key) override { return inner_.key_exists(key); }
  void delete_tree(const std::string& key) override {
    ++deletes;
    if (!keep_on_delete)
      inner_.delete_tree(key);
  }

  std::vector<Row> rows;
  std::optional<std::size_t> fail_at;
  bool keep_on_delete = false;
  int deletes = 0;

 private:
  platform::Registry& inner_;
};

inline std::vector<Row> rows_in_file(const fs::path& file) {
  std::vector<Row> rows;
  for (const auto& key : platform::read_registry_file(file))
    for (const auto& value : key.values)
      rows.push_back({key.path, value.name, value.data});
  return rows;
}

// The key of the Korvelin submenu for PDF files.
inline constexpr char kMenuKey[] =
    "Software\\Classes\\SystemFileAssociations\\.pdf\\shell\\Korvelin";

// The rows an install writes for `program` and its four commands, in order.
inline std::vector<Row> expected_layout(const std::string& program) {
  const std::string K = kMenuKey;
  const std::string q = "\"" + program + "\"";
  return {
      {K, "MUIVerb", "Korvelin"},
      {K, "SubCommands", ""},
      {K, "Icon", program},
      {K + "\\shell\\cmd1", "", "AI için hazırla"},
      {K + "\\shell\\cmd1", "Icon", program},
      {K + "\\shell\\cmd1\\command", "", q + " mask \"%1\""},
      {K + "\\shell\\cmd2", "", "Kimlikleri geri yükle"},
      {K + "\\shell\\cmd2", "Icon", program},
      {K + "\\shell\\cmd2\\command", "", q + " unmask \"%1\""},
      {K + "\\shell\\cmd2a", "", "Yapay zekâ yanıtını geri yükle (panodan)"},
      {K + "\\shell\\cmd2a", "Icon", program},
      {K + "\\shell\\cmd2a\\command", "", q + " answer \"%1\""},
      {K + "\\shell\\cmd3", "", "Gizlilik raporu al"},
      {K + "\\shell\\cmd3", "Icon", program},
      {K + "\\shell\\cmd3\\command", "", q + " report \"%1\""},
  };
}

}  // namespace korvelin::test_support
