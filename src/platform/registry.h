#pragma once
// String values under keys of the current user's registry hive.
//
// Keys are written relative to HKEY_CURRENT_USER with backslashes
// ("Software\\Classes\\..."); the default value of a key has the empty name.
// Backends: the real registry on Windows, and on every other system a file
// that keeps the same keys and values in the .reg text format, so that the
// layout is the same and can be inspected and tested.
//
// Every operation throws korvelin::Error when it fails; nothing is retried.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvelin::platform {

class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key (and any missing key above it) when needed, keeps what
  // it already holds, and sets the REG_SZ value `name` to `data`, replacing
  // an earlier value of that name.
  virtual void set_string(const std::string& key, const std::string& name,
                          const std::string& data) = 0;

  // Whether the key exists.
  virtual bool key_exists(const std::string& key) = 0;

  // Deletes the key with every key and value below it. A key that does not
  // exist is no failure.
  virtual void delete_tree(const std::string& key) = 0;
};

// The registry of this system: the real one on Windows, the file store
// at default_registry_file() elsewhere.
std::unique_ptr<Registry> make_registry();

// ---- The file store -------------------------------------------------------

// One value as it stands in the store.
struct RegistryValue {
  std::string name;  // empty for the default value
  std::string data;
};

// One key with its values, in the order they were first written.
struct RegistryKey {
  std::string path;  // relative to HKEY_CURRENT_USER
  std::vector<RegistryValue> values;
};

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is
// unset, empty or not absolute. Throws when neither it nor HOME is usable.
std::filesystem::path user_data_home();

// user_data_home()/korvelin/registry.reg.
std::filesystem::path default_registry_file();

// A store kept in `file`. The file is read on every operation and rewritten
// whole (temporary file, then rename) on every change; a file that is not in
// the expected format is reported, never replaced.
std::unique_ptr<Registry> make_file_registry(const std::filesystem::path& file);

// Reads the keys of a store file in file order; a missing file holds none.
std::vector<RegistryKey> read_registry_file(const std::filesystem::path& file);

// The text of a store file holding `keys`.
std::string format_registry_file(const std::vector<RegistryKey>& keys);

// Parses the text of a store file; throws Error(ErrorKind::registry_file, ...)
// naming `origin` and the line when the text is damaged.
std::vector<RegistryKey> parse_registry_file(const std::string& text, const std::string& origin);

}  // namespace korvelin::platform
